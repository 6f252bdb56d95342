#pragma once
// The one way every file a user saves is written (pictures, turntables,
// scenes, from both front-ends): whole or not at all, keeping what the user
// had.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

// Writes the file at Path whole or not at all. Write fills a new temporary
// file in the folder of the file written; it is flushed to disk and renamed
// over that file. Returns "" on success. On any failure (the checks below,
// the temporary cannot be created, Write returns false, flushing, closing or
// renaming fails) the temporary is removed, the file is left as it was, and
// the error is "cannot write Path: reason" (the system's reason, when there
// is one).
//
// What the user had is kept:
// - A symbolic link at Path is written through: the file at the end of its
//   chain is replaced, the link stays a link. A link to nowhere makes the file
//   it names.
// - An existing file the user may not write is refused with the system's
//   reason ("Permission denied", "Read-only file system"), as is one in a
//   folder the user may not write to. Anything that exists and is not a
//   regular file is refused ("Is a directory", "not a regular file"): the
//   writer never opens it.
// - The new file has the old one's mode bits and, where the user may set
//   them, its owner and group (the set-user and set-group bits only with
//   both kept). The mode is set before any byte is written, so a private
//   file's contents are never readable by others. A new file has mode 0666
//   less the umask.
// - A file with several hard links gets the new contents under Path's name
//   only; its other names keep the old contents. Writing in place to keep
//   the links would lose whole-or-nothing: a full disk or a signal half way
//   would leave every name broken.
// - The temporary is named ".NAME.velmora-unfinished-PID-N" (what it is and
//   which process wrote it) and made with O_EXCL, so no other file is ever
//   taken or deleted. Every signal that ends a program by default while it
//   exists removes it (unfinished_files.h), and the program then ends by the
//   signal as it would have (or the program's own handler runs, where one
//   was installed first). A file-size limit reached while writing is an
//   error like a full disk ("File too large"), not the end of the program.
//   SIGKILL can leave it behind.
// - Every message shows Path through ShownPath (shown_text.h).
std::string WriteFileWhole(const std::string& Path, const std::function<bool(std::FILE*)>& Write);

// What WriteFileWhole would refuse before it writes anything, checked
// without writing: "" when Path may be written, else WriteFileWhole's error
// (an existing file that is not regular or that the user may not write, a
// folder that does not exist or that the user may not write to). For
// outputs that take long to make, so that a wrong name is refused before
// the work, not after it; the write itself still checks everything.
std::string CheckWriteTarget(const std::string& Path);

// WriteFileWhole with Bytes as the whole contents.
std::string WriteFileWhole(const std::string& Path, std::string_view Bytes);

}  // namespace velmora
