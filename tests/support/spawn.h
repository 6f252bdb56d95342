/*
 * Starts a child with one pipe for its stdout and one for its stderr, and drains both in a single
 * poll loop until each reaches its end or the deadline passes. Only then is the child reaped and
 * its wait status split into exit status and signal. A pipe or start failure is reported to gtest,
 * and the caller gets an Ended with its default values.
 */
#pragma once
// Running another program from a test: its arguments as they are (no shell),
// its stdout and stderr apart, and a limit on how long it may run.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace velmora::test {

struct Ended {
    bool timedOut = false;
    int exitStatus = -1;  // -1 when ended by a signal
    int signal = 0;
    std::string out, err;
};

// Runs Program with Args as they are (posix_spawn, no shell), collecting
// stdout and stderr; killed when it outlives Limit.
inline Ended Spawn(const std::string& Program, const std::vector<std::string>& Args,
                   std::chrono::milliseconds Limit) {
    Ended ended;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return ended;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order added: the write ends become fds 1 and 2 before the originals
    // are closed.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);

    std::vector<char*> argv;
    std::string program = Program;
    argv.push_back(program.data());
    std::vector<std::string> copies = Args;
    // argv points into these copies, so the vector must not grow before the spawn.
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read never sees the end of the pipe and the loop would
    // run to the deadline.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        ADD_FAILURE() << "cannot start " << program;
        return ended;
    }

    const auto deadline = std::chrono::steady_clock::now() + Limit;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&ended.out, &ended.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Rounded towards zero: 0.4 ms left counts as 0 and ends the run.
        if (left.count() <= 0) {
            ended.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            // poll skips a negative fd, so a finished pipe leaves the other one working.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0) close(p.fd);
    int raw = 0;
    waitpid(pid, &raw, 0);
    // An exit with 1 gives exitStatus 1 and signal 0; a SIGKILL gives -1 and 9.
    if (WIFEXITED(raw)) ended.exitStatus = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) ended.signal = WTERMSIG(raw);
    return ended;
}

}  // namespace velmora::test
