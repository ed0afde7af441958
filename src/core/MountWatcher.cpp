/*
 * Watches the mount table by keeping mountinfo open and polling it for exceptional events through
 * a QSocketNotifier. Each event calls the stored callback.
 */
#include "core/MountWatcher.h"

#include "core/MountTable.h"

#include <QFile>
#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

TMountWatcher::TMountWatcher(std::function<void()> onChange, QObject* parent)
    : QObject(parent), FOnChange(std::move(onChange)) {
    // If the open fails, no notifier is created and Watching() reports false.
    FDescriptor = ::open(QFile::encodeName(MountInfoFileName()).constData(), O_RDONLY | O_CLOEXEC);
    if (FDescriptor < 0)
        return;
    FNotifier = new QSocketNotifier(FDescriptor, QSocketNotifier::Exception, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        if (FOnChange)
            FOnChange();
    });
}

TMountWatcher::~TMountWatcher() {
    // The notifier is deleted before the descriptor it polls is closed.
    delete FNotifier;
    if (FDescriptor >= 0)
        ::close(FDescriptor);
}
