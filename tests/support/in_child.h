#pragma once

// A file operation run in a child process, so that the user and the limits it
// takes stay there, and a wait (on a pipe, say) fails the test instead of
// hanging it.

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t nobody = 65534;

// Root writes through any mode: a test of what a player may not do runs as
// nobody. True when the process is that player now.
inline bool becomeNobody()
{
    return geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0);
}

struct ChildLimits {
    bool asPlayer = false; // as nobody, when the tests run as root
    rlim_t fileSize = RLIM_INFINITY;
    // What a write past the size limit does: SIG_DFL ends the process, as
    // it would a game that did not guard against it; SIG_IGN makes the write
    // fail with EFBIG.
    void (*pastFileSize)(int) = SIG_DFL;
};

// The code `run` returns, or a negative number when the child did not get to
// report one: -1 the limit not set, -2 the user not taken, -5 no report,
// -9 ended by a signal, -10 no pipe.
inline int runInChild(const ChildLimits &limits, const std::function<int()> &run)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return -10;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        ::alarm(20);
        int code = 0;
        std::signal(SIGXFSZ, limits.pastFileSize);
        if (limits.fileSize != RLIM_INFINITY) {
            const rlimit limit{limits.fileSize, limits.fileSize};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                code = -1;
        }
        if (code == 0 && limits.asPlayer && !becomeNobody())
            code = -2;
        if (code == 0)
            code = run();
        const bool sent = ::write(channel[1], &code, sizeof code) == sizeof code;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    int code = -5;
    if (pid < 0 || ::read(channel[0], &code, sizeof code) != sizeof code)
        code = -5;
    ::close(channel[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status))
        code = -9;
    return code;
}
