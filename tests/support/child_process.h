#pragma once
// A test's work done in a child process: one that may hang (a FIFO), die by
// a signal, run under a file size limit, or must run as a user without
// root's powers (CI runs as root, who may write read-only files).

#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velmora::test {

// The user permission cases run as when the tests run as root.
inline constexpr uid_t kUnprivilegedId = 65534;  // nobody, nogroup

// Makes Path belong to the user the unprivileged children run as (when the
// tests run as root; otherwise it is the tests' own already).
inline void GiveToUnprivileged(const std::filesystem::path& Path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(Path.c_str(), kUnprivilegedId, kUnprivilegedId), 0) << Path;
    }
}

class ChildProcess {
public:
    // Forks; the child runs Body (given the write end of the pipe the parent
    // reads, for messages along the way), writes its result there and ends
    // with status 0. With Unprivileged, a child of root first becomes
    // kUnprivilegedId with no other groups.
    explicit ChildProcess(const std::function<std::string(int Out)>& Body, bool Unprivileged = false) {
        int ends[2];
        if (::pipe(ends) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[0]);
            if (Unprivileged && ::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
                 ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0))
                ::_exit(100);
            const std::string result = Body(ends[1]);
            Send(ends[1], result);
            ::_exit(0);
        }
        ::close(ends[1]);
        out_ = ends[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // For the child: Text to the parent, whole.
    static void Send(int Out, std::string_view Text) {
        while (!Text.empty()) {
            const ssize_t n = ::write(Out, Text.data(), Text.size());
            if (n <= 0) return;
            Text.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // Reads what the child sent until Marker is among it, the child closed
    // the pipe, or TimeoutMs passed. True when Marker came.
    bool WaitFor(std::string_view Marker, int TimeoutMs = 20000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
        while (output.find(Marker) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || out_ < 0) return false;
            pollfd ready{out_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) return output.find(Marker) != std::string::npos;
            output.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // Reads everything until the child ends and reaps it; false when it has
    // not ended within TimeoutMs (it is then killed).
    bool Finish(int TimeoutMs = 20000) {
        WaitFor(std::string_view("\0never sent\0", 12), TimeoutMs);
        int raw = 0;
        for (int waited = 0; waited <= TimeoutMs; waited += 10) {
            if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
                reaped_ = true;
                status = raw;
                return true;
            }
            ::usleep(10'000);
        }
        return false;
    }

    pid_t Pid() const { return pid_; }

    std::string output;  // what the child sent so far
    int status = -1;     // the raw wait status, once Finish succeeded

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
};

}  // namespace velmora::test
