#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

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
