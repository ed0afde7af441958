#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Calls back on the event loop when something is mounted or unmounted. The
// kernel marks its mount table with a priority event on every change, which
// the event loop's poll sees: nothing runs while the table stays as it is.
class TMountWatcher : public QObject {
    Q_OBJECT
public:
    explicit TMountWatcher(std::function<void()> onChange, QObject* parent = nullptr);
    ~TMountWatcher() override;
    TMountWatcher(const TMountWatcher&) = delete;
    TMountWatcher& operator=(const TMountWatcher&) = delete;

    // False where the mount table cannot be watched (no /proc).
    bool Watching() const { return FNotifier != nullptr; }

private:
    std::function<void()> FOnChange;
    int FDescriptor = -1;
    QSocketNotifier* FNotifier = nullptr;
};
