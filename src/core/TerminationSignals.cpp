/*
 * Turns SIGTERM and SIGINT into a call on the Qt event loop through a socket pair. The handler
 * writes one byte into one end, and a QSocketNotifier on the other end wakes the loop, which reads
 * the byte and runs the callback. InstallTerminationHandler makes the pair once, and the watcher's
 * own call reuses it. The destructor puts back the default action and closes both ends, so a
 * signal after the watcher is gone ends the process as usual.
 */
#include "core/TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Index 0 is the end the handler writes to and index 1 the end the notifier reads; -1 means there
// is no pair yet.
int SignalSockets[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the socket wakes the event loop.
void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(SignalSockets[0], &byte, 1);
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

void InstallTerminationHandler() {
    if (SignalSockets[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalSockets) != 0)
        return;
    SetHandler(&OnTerminationSignal);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // pthread_sigmask changes only the calling thread's mask.
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

TTerminationSignalWatcher::TTerminationSignalWatcher(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), FOnSignal(std::move(onSignal)) {
    InstallTerminationHandler();
    if (SignalSockets[1] < 0)
        return;
    FNotifier = new QSocketNotifier(SignalSockets[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignalWatcher::SignalArrived);
}

TTerminationSignalWatcher::~TTerminationSignalWatcher() {
    SetHandler(SIG_DFL);
    delete FNotifier;
    for (int& socket : SignalSockets)
        if (socket >= 0)
            ::close(std::exchange(socket, -1));
}

void TTerminationSignalWatcher::SignalArrived() {
    char byte = 0;
    [[maybe_unused]] ssize_t read = ::read(SignalSockets[1], &byte, 1);
    if (FOnSignal)
        FOnSignal();
}
