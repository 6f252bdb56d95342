// The one writer of everything a user saves: whole or not at all, and what
// the user had is kept. The cases about permissions run in a child process
// as an unprivileged user: root may write a read-only file, so as root they
// would test nothing.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

#include "ControlPanel/run/file_writer.h"
#include "support/child_process.h"
#include "support/files.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::GiveToUnprivileged;

// Every name in Dir and below, sorted: a temporary left anywhere shows.
std::vector<std::string> Listing(const fs::path& Dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(Dir))
        names.push_back(entry.path().lexically_relative(Dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const fs::path& Path) {
    struct stat info {};
    return ::stat(Path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void Make(const fs::path& Path, const std::string& Bytes, mode_t Mode) {
    std::ofstream(Path, std::ios::binary) << Bytes;
    ASSERT_EQ(::chmod(Path.c_str(), Mode), 0);
    GiveToUnprivileged(Path);
}

void Link(const fs::path& Target, const fs::path& Path) {
    fs::create_symlink(Target, Path);
    GiveToUnprivileged(Path);
}

TEST(FileWriter, WhatTheUserHadIsKept) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> setUp;  // in the folder, as the file's owner
        const char* written;                          // the path written, in the folder
        const char* error;                            // after "cannot write PATH: "; "" for success
        std::function<void(const fs::path&)> check;
        std::vector<std::string> listing;  // the folder afterwards: no temporary anywhere
        std::size_t size = 3;              // bytes written ("new" or more)
        bool smallFileLimit = false;       // RLIMIT_FSIZE of 64 KiB
        bool needsRoot = false;            // to set up
    } cases[] = {
        {"a read-only file is refused and left alone",
         [](const fs::path& d) { Make(d / "ro.png", "old", 0444); }, "ro.png", "Permission denied",
         [](const fs::path& d) {
             EXPECT_EQ(test::ReadBytes(d / "ro.png"), "old");
             EXPECT_EQ(ModeOf(d / "ro.png"), 0444u);
         },
         {"ro.png"}},
        {"a private file stays private",
         [](const fs::path& d) { Make(d / "private.json", "old", 0600); }, "private.json", "",
         [](const fs::path& d) { EXPECT_EQ(ModeOf(d / "private.json"), 0600u); }, {"private.json"}},
        {"an executable stays executable",
         [](const fs::path& d) { Make(d / "run.sh", "old", 0750); }, "run.sh", "",
         [](const fs::path& d) { EXPECT_EQ(ModeOf(d / "run.sh"), 0750u); }, {"run.sh"}},
        {"a symbolic link is written through, and stays a link",
         [](const fs::path& d) {
             Make(d / "real.json", "old", 0640);
             Link("real.json", d / "link.json");
         },
         "link.json", "",
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link.json"));
             EXPECT_EQ(fs::read_symlink(d / "link.json"), "real.json");
             EXPECT_EQ(test::ReadBytes(d / "real.json"), "new");
             EXPECT_EQ(ModeOf(d / "real.json"), 0640u);
         },
         {"link.json", "real.json"}},
        {"a chain of links into another folder: the temporary goes beside the file",
         [](const fs::path& d) {
             fs::create_directory(d / "sub");
             GiveToUnprivileged(d / "sub");
             Make(d / "sub" / "deep.json", "old", 0600);
             Link("sub/deep.json", d / "hop");
             Link(d / "hop", d / "chain");
         },
         "chain", "",
         [](const fs::path& d) {
             EXPECT_EQ(test::ReadBytes(d / "sub" / "deep.json"), "new");
             EXPECT_EQ(ModeOf(d / "sub" / "deep.json"), 0600u);
         },
         {"chain", "hop", "sub", "sub/deep.json"}},
        {"a link to nowhere makes the file it names",
         [](const fs::path& d) { Link("made.json", d / "dangling.json"); }, "dangling.json", "",
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "dangling.json"));
             EXPECT_EQ(test::ReadBytes(d / "made.json"), "new");
             EXPECT_EQ(ModeOf(d / "made.json"), 0644u);
         },
         {"dangling.json", "made.json"}},
        {"a writable file in a read-only folder is refused: no temporary can be made beside it",
         [](const fs::path& d) {
             fs::create_directory(d / "locked");
             Make(d / "locked" / "f.json", "old", 0666);
             ASSERT_EQ(::chmod((d / "locked").c_str(), 0555), 0);
             GiveToUnprivileged(d / "locked");
         },
         "locked/f.json", "Permission denied",
         [](const fs::path& d) {
             EXPECT_EQ(test::ReadBytes(d / "locked" / "f.json"), "old");
             ::chmod((d / "locked").c_str(), 0755);
         },
         {"locked", "locked/f.json"}},
        {"a hard link: this name gets the new contents, the other keeps the old",
         [](const fs::path& d) {
             Make(d / "one.json", "old", 0644);
             fs::create_hard_link(d / "one.json", d / "two.json");
         },
         "one.json", "",
         [](const fs::path& d) {
             EXPECT_EQ(test::ReadBytes(d / "two.json"), "old");
             EXPECT_EQ(fs::hard_link_count(d / "one.json"), 1u);
         },
         {"one.json", "two.json"}},
        {"someone else's file that anyone may write: the contents and mode, with the writer as owner",
         [](const fs::path& d) {
             std::ofstream(d / "shared.json") << "old";
             ::chmod((d / "shared.json").c_str(), 0666);
         },
         "shared.json", "",
         [](const fs::path& d) { EXPECT_EQ(ModeOf(d / "shared.json"), 0666u); }, {"shared.json"}},
        {"a folder in the file's place", [](const fs::path& d) { fs::create_directory(d / "taken"); }, "taken",
         "Is a directory", [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(d / "taken")); }, {"taken"}},
        {"a FIFO in the file's place is never opened",
         [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "pipe").c_str(), 0666), 0); }, "pipe",
         "not a regular file", [](const fs::path& d) { EXPECT_TRUE(fs::is_fifo(d / "pipe")); }, {"pipe"}},
        // As root, `-o /dev/null` renamed the temporary over /dev/null.
        {"a device in the file's place is never opened",
         [](const fs::path& d) { ASSERT_EQ(::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
         "null", "not a regular file", [](const fs::path& d) { EXPECT_TRUE(fs::is_character_file(d / "null")); },
         {"null"}, 3, false, true},
        {"a loop of links",
         [](const fs::path& d) {
             Link("loop2", d / "loop1");
             Link("loop1", d / "loop2");
         },
         "loop1", "Too many levels of symbolic links", [](const fs::path&) {}, {"loop1", "loop2"}},
        {"a full disk half way: the old file stays",
         [](const fs::path& d) { Make(d / "big.png", "old", 0644); }, "big.png", "File too large",
         [](const fs::path& d) { EXPECT_EQ(test::ReadBytes(d / "big.png"), "old"); }, {"big.png"}, 200'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) continue;  // only root makes devices
        const test::TempFolder temp{"velmora-writer"};
        GiveToUnprivileged(temp.path);
        c.setUp(temp.path);
        const std::string path = (temp.path / c.written).string();
        ChildProcess child(
            [&](int) {
                ::umask(022);
                if (c.smallFileLimit) {
                    ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
                    const rlimit limit{64 * 1024, 64 * 1024};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                }
                return WriteFileWhole(path, c.size == 3 ? std::string("new") : std::string(c.size, 'n'));
            },
            /*Unprivileged=*/true);
        ASSERT_TRUE(child.Finish());
        ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << "the child did not finish";
        EXPECT_EQ(child.output, *c.error ? "cannot write " + path + ": " + c.error : "");
        if (!*c.error) {
            EXPECT_EQ(test::ReadBytes(path), "new");  // through a link, its target's
        }
        c.check(temp.path);
        EXPECT_EQ(Listing(temp.path), c.listing);
    }
}

TEST(FileWriter, RootKeepsTheOwnerOfAFileItReplaces) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const test::TempFolder temp{"velmora-writer"};
    const fs::path path = temp.path / "theirs.json";
    Make(path, "old", 0640);
    ASSERT_EQ(WriteFileWhole(path.string(), std::string("new")), "");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, test::kUnprivilegedId);
    EXPECT_EQ(info.st_gid, test::kUnprivilegedId);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(test::ReadBytes(path), "new");
}

TEST(FileWriter, ANewFilesModeFollowsTheUmask) {
    const test::TempFolder temp{"velmora-writer"};
    const struct {
        mode_t umask, mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
    for (const auto& c : cases) {
        const fs::path path = temp.path / ("new-" + std::to_string(c.umask));
        const mode_t before = ::umask(c.umask);
        const std::string error = WriteFileWhole(path.string(), std::string("new"));
        ::umask(before);
        EXPECT_EQ(error, "");
        EXPECT_EQ(ModeOf(path), c.mode) << "umask " << c.umask;
    }
}

TEST(FileWriter, ASignalRemovesTheTemporaryAndEndsTheProgramAsUsual) {
    // Every signal that ends a program by default and may be caught; SIGXFSZ
    // here is sent by another process, not by a file-size limit.
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ, SIGPIPE,
                             SIGVTALRM, SIGPROF}) {
        SCOPED_TRACE(strsignal(signal));
        const test::TempFolder temp{"velmora-writer"};
        const fs::path path = temp.path / "s.json";
        Make(path, "old", 0644);
        // The child writes half of the file and waits for the signal.
        ChildProcess child([&](int Out) {
            return WriteFileWhole(path.string(), [&](std::FILE* file) {
                std::fputs("half", file);
                std::fflush(file);
                ChildProcess::Send(Out, "ready\n");
                for (;;) ::pause();
                return true;
            });
        });
        ASSERT_TRUE(child.WaitFor("ready\n"));
        // The temporary says what it is and which process wrote it.
        const std::vector<std::string> during = Listing(temp.path);
        ASSERT_EQ(during.size(), 2u);
        EXPECT_TRUE(during[0].starts_with(".s.json.velmora-unfinished-" + std::to_string(child.Pid()) + "-"))
            << during[0];
        EXPECT_EQ(test::ReadBytes(temp.path / during[0]), "half");
        ASSERT_EQ(::kill(child.Pid(), signal), 0);
        ASSERT_TRUE(child.Finish());
        EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == signal) << child.status;
        EXPECT_EQ(Listing(temp.path), std::vector<std::string>{"s.json"});
        EXPECT_EQ(test::ReadBytes(path), "old");
    }
}

TEST(FileWriter, AFileSizeLimitIsAnErrorThatLeavesNoTemporary) {
    // SIGXFSZ as a program that never heard of it leaves it (its default
    // action, or the writer's handler once an earlier write installed it):
    // the limit still gives the writer's error, not the end.
    const test::TempFolder temp{"velmora-writer"};
    const fs::path path = temp.path / "big.png";
    Make(path, "old", 0644);
    ChildProcess child([&](int) {
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return WriteFileWhole(path.string(), std::string(200'000, 'n'));
    });
    ASSERT_TRUE(child.Finish());
    ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.status;
    EXPECT_EQ(child.output, "cannot write " + path.string() + ": File too large");
    EXPECT_EQ(Listing(temp.path), std::vector<std::string>{"big.png"});
    EXPECT_EQ(test::ReadBytes(path), "old");
}

TEST(FileWriter, ATargetIsCheckedWithoutWritingAnything) {
    const test::TempFolder temp{"velmora-writer"};
    const fs::path& d = temp.path;
    fs::create_directory(d / "folder");
    Make(d / "file", "old", 0644);
    Link(d / "missing" / "x.png", d / "dangling");
    const struct Case {
        std::string path;
        std::string error;  // after "cannot write PATH"
    } cases[] = {
        {(d / "new.png").string(), ""},
        {(d / "file").string(), ""},
        {(d / "no-such-folder" / "x.webp").string(), ": No such file or directory"},
        {(d / "file" / "x.webp").string(), ": Not a directory"},
        {(d / "folder").string(), ": Is a directory"},
        {(d / "dangling").string(), ": No such file or directory"},  // its target's folder is missing
        {"/dev/null", ": not a regular file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckWriteTarget(c.path), c.error.empty() ? "" : "cannot write " + c.path + c.error) << c.path;
    }
    EXPECT_EQ(Listing(d), (std::vector<std::string>{"dangling", "file", "folder"}));
    EXPECT_EQ(test::ReadBytes(d / "file"), "old");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The temporary is made with O_EXCL: a symbolic link planted at the next
// temporary names (by anyone who may write to the folder) is never written
// through. The names are predictable (PID and a counter), which is why.
TEST(FileWriter, ALinkPlantedAtTheTemporarysNameIsNotWrittenThrough) {
    const test::TempFolder temp{"velmora-writer"};
    const fs::path path = temp.path / "scene.json";
    const fs::path victim = temp.path / "victim";
    {
        std::ofstream(path) << "old";
        std::ofstream(victim) << "victim";
    }
    // The temporary's name of one write, seen while it exists, gives the
    // counter the next one starts from.
    std::string seen;
    ASSERT_EQ(WriteFileWhole(path.string(),
                             [&](std::FILE*) {
                                 for (const auto& entry : fs::directory_iterator(temp.path))
                                     if (entry.path().filename().string().starts_with(".scene.json."))
                                         seen = entry.path().filename().string();
                                 return true;
                             }),
              "");
    const std::size_t dash = seen.rfind('-');
    ASSERT_NE(dash, std::string::npos) << seen;
    const unsigned next = unsigned(std::stoul(seen.substr(dash + 1))) + 1;
    // Every name the next write could try: each a link to the victim.
    for (unsigned n = next; n < next + 200; ++n)
        fs::create_symlink(victim, temp.path / (seen.substr(0, dash + 1) + std::to_string(n)));
    const std::string error = WriteFileWhole(path.string(), std::string_view("new"));
    EXPECT_EQ(error, "cannot write " + path.string() + ": File exists");
    EXPECT_EQ(test::ReadBytes(victim), "victim");
    EXPECT_EQ(test::ReadBytes(path), "");  // the first write's empty contents, kept
}

// fsync failing (a disk that reports an I/O error) fails the write: the old
// file stays, no temporary is left, and the system's reason is given. The
// failure comes from a seccomp filter in a child process; x86-64 only, where
// the filter's system call number is the kernel's own (not under an
// emulator for another processor).
TEST(FileWriter, AFailedFsyncKeepsTheOldFileAndSaysWhy) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the seccomp filter is written for x86-64";
#else
    const test::TempFolder temp{"velmora-writer"};
    const fs::path path = temp.path / "picture.png";
    std::ofstream(path) << "old";
    test::ChildProcess child([&](int) -> std::string {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            return "no seccomp filter";
        return WriteFileWhole(path.string(), std::string_view("new"));
    });
    ASSERT_TRUE(child.Finish());
    ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.status;
    if (child.output == "no seccomp filter") GTEST_SKIP() << "this system refuses seccomp filters";
    EXPECT_EQ(child.output, "cannot write " + path.string() + ": Input/output error");
    EXPECT_EQ(test::ReadBytes(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path), fs::directory_iterator()), 1);
#endif
}

}  // namespace
}  // namespace velmora
