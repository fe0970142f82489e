#include "quitsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
int signalPipe[2] = {-1, -1}; // [0] written by the handler, [1] read on the event loop

void onSignal(int)
{
    // Only async-signal-safe calls here, and errno as the interrupted code left it. The write
    // end does not block: a full pipe already holds a pending request.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    errno = savedErrno;
}

sigset_t QuitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, sig);
    return set;
}

bool SetNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}
} // namespace

void InstallQuitSignalHandler(QObject *parent, std::function<void()> onRequest)
{
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    if (!SetNonBlocking(signalPipe[0]) || !SetNonBlocking(signalPipe[1])) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onRequest = std::move(onRequest)] {
        char buffer[256];
        while (::read(signalPipe[1], buffer, sizeof buffer) > 0) {
        }
        onRequest();
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

void BlockQuitSignals()
{
    const sigset_t set = QuitSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void UnblockQuitSignals()
{
    const sigset_t set = QuitSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool TakePendingQuitSignal()
{
    sigset_t pending;
    sigemptyset(&pending);
    if (::sigpending(&pending) != 0)
        return false;
    bool taken = false;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        if (sigismember(&pending, sig)) {
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, sig);
            const timespec now = {0, 0};
            taken = ::sigtimedwait(&one, nullptr, &now) == sig || taken;
        }
    return taken;
}
