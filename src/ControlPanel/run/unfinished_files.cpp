#include "ControlPanel/run/unfinished_files.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

namespace velmora {

namespace {

// A slot's states. Only the writer that claimed a slot moves it from Claimed
// to Active and from Active back to Free; only a handler moves it from Active
// to Removing and then to Removed. The path is written only while Claimed,
// and read by a handler only after it took the slot from Active.
enum State : int { kFree, kClaimed, kActive, kRemoving, kRemoved };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

// As many writers as may run at once in one program, with room to spare.
constexpr int kSlots = 16;
Slot slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "a handler may only use lock-free atomics");

// Every signal whose default action ends the program and that a handler may
// catch. SIGPIPE comes with a write to a closed pipe (standard output) while
// a file is being written; SIGXFSZ with a kill, or with a file-size limit
// (see below).
constexpr int kSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,
                            SIGUSR2, SIGALRM, SIGXFSZ, SIGPIPE, SIGVTALRM, SIGPROF};
struct sigaction previous[std::size(kSignals)];

// Whether the kernel sent SIGXFSZ for a write past the file-size limit: it
// gives its own process as the sender. Such a write then fails with EFBIG,
// which its writer reports and cleans up after, as after a full disk.
bool IsFileSizeLimit(int Signal, const siginfo_t* Info) {
    return Signal == SIGXFSZ && Info != nullptr && Info->si_code == SI_USER && Info->si_pid == ::getpid();
}

void RemoveUnfinished(int Signal, siginfo_t* Info, void* Context) {
    const int savedErrno = errno;
    std::size_t i = 0;
    while (i + 1 < std::size(kSignals) && kSignals[i] != Signal) ++i;
    const struct sigaction& before = previous[i];
    const bool byDefault = (before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_DFL;
    if (byDefault && IsFileSizeLimit(Signal, Info)) {
        errno = savedErrno;
        return;
    }
    for (Slot& slot : slots) {
        int active = kActive;
        if (slot.state.compare_exchange_strong(active, kRemoving)) {
            ::unlink(slot.path);
            slot.state.store(kRemoved);
        }
    }
    if ((before.sa_flags & SA_SIGINFO) != 0) {
        before.sa_sigaction(Signal, Info, Context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(Signal);
    } else {
        // The default action, as if no handler had been there: the signal is
        // blocked in here, so it ends the program on return.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(Signal, &fallback, nullptr);
        ::raise(Signal);
    }
    errno = savedErrno;
}

void InstallHandlers() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction current {};
        if (::sigaction(kSignals[i], nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
        previous[i] = current;
        struct sigaction ours {};
        ours.sa_sigaction = RemoveUnfinished;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&ours.sa_mask);
        for (const int other : kSignals) sigaddset(&ours.sa_mask, other);
        ::sigaction(kSignals[i], &ours, nullptr);
    }
}

std::once_flag installed;

}  // namespace

void RemoveUnfinishedOnSignals() { std::call_once(installed, InstallHandlers); }

int RememberUnfinished(const std::string& Path) {
    RemoveUnfinishedOnSignals();
    if (Path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int free = kFree;
        if (!slots[i].state.compare_exchange_strong(free, kClaimed)) continue;
        std::memcpy(slots[i].path, Path.c_str(), Path.size() + 1);
        slots[i].state.store(kActive);
        return i;
    }
    return -1;
}

void ForgetUnfinished(int Slot) {
    if (Slot < 0) return;
    std::atomic<int>& state = slots[Slot].state;
    for (;;) {
        int active = kActive;
        if (state.compare_exchange_strong(active, kFree)) return;
        if (active == kRemoved) {
            state.store(kFree);
            return;
        }
        std::this_thread::yield();  // a handler is unlinking it right now
    }
}

}  // namespace velmora
