#pragma once
// Temporary files that a signal must not leave behind: their paths sit in a
// fixed table of static buffers, which a handler can unlink without
// allocating or locking (unlink is async-signal-safe; a late unlink of a file
// already renamed only returns ENOENT). Blocking the signals instead would
// not help in a program with several threads.
//
// The handlers take every signal whose default action ends the program and
// that may be caught: SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
// SIGALRM, SIGXFSZ, SIGPIPE, SIGVTALRM and SIGPROF. Each removes the files
// and then lets the signal do what it did before (the default action ends
// the program by that signal). The one exception is SIGXFSZ that the kernel
// sends for a write past the file-size limit (`ulimit -f`) while its action
// is the default: it is let through, so that the write fails with EFBIG and
// its writer reports "File too large" and removes its own temporary, rather
// than the program ending without a word.

#include <string>

namespace velmora {

// Installs the handlers, once (only for signals whose action is the default
// or a handler: an ignored signal stays ignored, and a program's own handler
// runs after the unlinking). A program that writes to a stream of its own
// (standard output) calls it first, so that a file-size limit met there is
// an error too.
void RemoveUnfinishedOnSignals();

// Remembers Path until Forget, installing the handlers on first use.
// Returns the slot to forget, or -1 when the path cannot be remembered (too
// long, or every slot taken): the file is then written all the same.
int RememberUnfinished(const std::string& Path);

// Forgets the slot (-1 is ignored). Waits while a handler is removing its
// file on another thread, so the slot's buffer is never reused under it.
void ForgetUnfinished(int Slot);

}  // namespace velmora
