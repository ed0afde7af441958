#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs act on the next modal dialog of type TDialog once it is on screen, for
// tests that call a dialog's Execute: the dialog's own event loop runs act.
template <typename TDialog> void WhenModal(std::function<void(TDialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}
