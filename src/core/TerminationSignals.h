#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Catches SIGTERM and SIGINT from now on: a signal that arrives before the
// watcher below exists waits for it instead of killing the process halfway
// through its start. The program calls this first thing; the watcher calls it
// too. The signals are unblocked, whatever mask the process was started with.
void InstallTerminationHandler();

// Turns SIGTERM and SIGINT into a call on the event loop, so that the program
// shuts down the same way as when its main window is closed. One instance at a time.
class TTerminationSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit TTerminationSignalWatcher(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TTerminationSignalWatcher() override;

private:
    void SignalArrived();

    std::function<void()> FOnSignal;
    QSocketNotifier* FNotifier = nullptr;
};
