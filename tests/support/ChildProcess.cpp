/*
 * Runs a call in a forked process and brings its string back through a pipe, the exit status
 * telling whether the result is whole. Dropping root is one such set-up, done in the child because
 * it cannot be undone.
 */
#include "ChildProcess.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

std::string InChildProcess(const std::function<bool()>& setUp,
                           const std::function<std::string()>& call) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        // _exit skips the exit handlers and stream buffers copied from the parent. Status 2 means
        // a failed set-up and 3 an incomplete write; the parent turns both into an exception.
        if (!setUp()) ::_exit(2);
        const std::string result = call();
        const bool written =
            ::write(ends[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(ends[1]);
    std::string result;
    char chunk[512];
    // Read to the end before waiting: a child with more than a pipeful to write would otherwise
    // block forever. The end comes only because the parent closed its own writing side.
    for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;) result.append(chunk, got);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the call in a child process did not finish");
    }
    return result;
}

std::string AsOrdinaryUser(const std::function<std::string()>& call) {
    if (::geteuid() != 0) return call();
    constexpr uid_t Nobody = 65534;
    return InChildProcess(
        [] {
            // Groups go first, since a process that has given up user 0 may no longer change them.
            return ::setgroups(0, nullptr) == 0 && ::setresgid(Nobody, Nobody, Nobody) == 0 &&
                   ::setresuid(Nobody, Nobody, Nobody) == 0;
        },
        call);
}
