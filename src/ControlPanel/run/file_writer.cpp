#include "ControlPanel/run/file_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "ControlPanel/run/message_text.h"
#include "ControlPanel/run/shown_text.h"
#include "ControlPanel/run/unfinished_files.h"
#include "Graph3d_2005/messages.h"

namespace velmora {

namespace {

std::string Folder(const std::string& Path) {
    const std::size_t slash = Path.rfind('/');
    return slash == std::string::npos ? "" : Path.substr(0, slash + 1);
}

// Where a write to Path lands: Path itself, or the end of its chain of
// symbolic links (relative links read from their own folder). 0 or errno.
int FollowLinks(const std::string& Path, std::string& Target) {
    Target = Path;
    // The system's own limit on links followed in one path.
    for (int links = 0; links < 40; ++links) {
        struct stat info {};
        if (::lstat(Target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(Target.c_str(), link, sizeof link);
        if (n < 0) return errno;
        if (n == static_cast<ssize_t>(sizeof link)) return ENAMETOOLONG;
        const std::string next(link, static_cast<std::size_t>(n));
        Target = next.starts_with('/') ? next : Folder(Target) + next;
    }
    return ELOOP;
}

// Checks the existing file at Path (following links) before anything is
// written; Old gets its status, Exists whether there is one. 0 or errno;
// -1 for a file that is not regular.
int CheckExisting(const std::string& Path, struct stat& Old, bool& Exists) {
    Exists = ::stat(Path.c_str(), &Old) == 0;
    if (!Exists) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(Old.st_mode)) return EISDIR;
    if (!S_ISREG(Old.st_mode)) return -1;
    // Effective ids, as the kernel checks an open: root may write anything
    // but a read-only file system or an immutable file.
    if (::faccessat(AT_FDCWD, Path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

// 0 when the user may make files in Folder (the current folder for ""),
// else errno: ENOENT for one that does not exist.
int CheckFolder(const std::string& Folder) {
    return ::faccessat(AT_FDCWD, Folder.empty() ? "." : Folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

std::string Failure(const std::string& Path, int Error) {
    const std::string name = ShownPath(Path);
    if (Error == -1) return FillMessage(msg::kNotRegularTarget, {name});
    return Error != 0 ? FillMessage(msg::kCannotWrite, {name, std::strerror(Error)})
                      : FillMessage(msg::kCannotWriteNoReason, {name});
}

// Gives the temporary the old file's owner where the user may, and its mode.
void KeepOwnerAndMode(int Descriptor, const struct stat& Old) {
    bool ownerKept = ::fchown(Descriptor, Old.st_uid, Old.st_gid) == 0;
    if (!ownerKept) (void)::fchown(Descriptor, static_cast<uid_t>(-1), Old.st_gid);
    struct stat now {};
    ownerKept = ::fstat(Descriptor, &now) == 0 && now.st_uid == Old.st_uid && now.st_gid == Old.st_gid;
    mode_t mode = Old.st_mode & 07777;
    if (!ownerKept) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    (void)::fchmod(Descriptor, mode);
}

// The rename on disk too, as far as the folder allows.
void SyncFolder(const std::string& Folder) {
    const int descriptor = ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    (void)::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace

std::string WriteFileWhole(const std::string& Path, const std::function<bool(std::FILE*)>& Write) {
    const auto fail = [&](int error) { return Failure(Path, error); };
    struct stat old {};
    bool exists = false;
    if (const int error = CheckExisting(Path, old, exists); error != 0) return fail(error);
    std::string target;
    if (const int error = FollowLinks(Path, target); error != 0) return fail(error);

    // The temporary lives beside the file it replaces, so the rename never
    // crosses a file system. A shortened name, so that a target name near
    // the system's limit still leaves room for the temporary's.
    static std::atomic<unsigned> counter{0};
    const std::string folder = Folder(target);
    const std::string base = target.substr(folder.size(), 100);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "." + base + ".velmora-unfinished-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter.fetch_add(1));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(errno);
    const int slot = RememberUnfinished(temporary);
    if (exists) KeepOwnerAndMode(fd, old);
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        ForgetUnfinished(slot);
        return fail(error);
    }
    errno = 0;
    bool written = Write(file);
    int error = errno;
    // Each step only while every one before it succeeded; the reason given
    // is the first failure's.
    const auto step = [&](bool succeeded) {
        if (!succeeded) {
            error = errno;
            written = false;
        }
    };
    if (written) step(std::fflush(file) == 0);
    if (written) step(::fsync(fd) == 0);  // on disk before it takes the target's name
    const bool closed = std::fclose(file) == 0;
    if (written) step(closed);
    if (written) step(::rename(temporary.c_str(), target.c_str()) == 0);
    if (!written) ::unlink(temporary.c_str());
    ForgetUnfinished(slot);
    if (!written) return fail(error);
    SyncFolder(folder);
    return "";
}

std::string CheckWriteTarget(const std::string& Path) {
    struct stat old {};
    bool exists = false;
    if (const int error = CheckExisting(Path, old, exists); error != 0) return Failure(Path, error);
    std::string target;
    if (const int error = FollowLinks(Path, target); error != 0) return Failure(Path, error);
    if (const int error = CheckFolder(Folder(target)); error != 0) return Failure(Path, error);
    return "";
}

std::string WriteFileWhole(const std::string& Path, std::string_view Bytes) {
    return WriteFileWhole(Path, [&](std::FILE* file) {
        return std::fwrite(Bytes.data(), 1, Bytes.size(), file) == Bytes.size();
    });
}

}  // namespace velmora
