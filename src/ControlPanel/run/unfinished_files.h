#pragma once
// Temporary files that a signal must not leave behind: their paths sit in a
// fixed table of static buffers, which a handler for SIGINT, SIGTERM and
// SIGHUP can unlink without allocating or locking (unlink is
// async-signal-safe; a late unlink of a file already renamed only returns
// ENOENT). Blocking the signals instead would not help in a program with
// several threads.

#include <string>

namespace velmora {

// Remembers Path until Forget, installing the handlers on first use (only
// for signals whose action is the default or a handler: an ignored signal
// stays ignored, and a program's own handler runs after the unlinking).
// Returns the slot to forget, or -1 when the path cannot be remembered (too
// long, or every slot taken): the file is then written all the same.
int RememberUnfinished(const std::string& Path);

// Forgets the slot (-1 is ignored). Waits while a handler is removing its
// file on another thread, so the slot's buffer is never reused under it.
void ForgetUnfinished(int Slot);

}  // namespace velmora
