/*
 * Turns the many signs that a window's commands may be stale into at most one call of the update
 * function per turn of the event loop. A single-shot timer with zero interval is the only path to
 * the update: Request starts it unless it is already running, so any number of requests before the
 * loop runs again give one timeout. Requests come from an event filter on the whole application,
 * which sees input, focus and show events for every object, and from the model and selection
 * signals that Follow connects. The filter is installed in the constructor and removed in the
 * destructor, so a QCoreApplication must outlive this object.
 */
#include "widgets/CommandRefresh.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QItemSelectionModel>

namespace {

// The events after which what a command may act on can have changed.
bool MayChangeCommands(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

TCommandRefresh::TCommandRefresh(std::function<void()> update, QObject* parent)
    : QObject(parent), FUpdate(std::move(update)) {
    FPending.setSingleShot(true);
    FPending.setInterval(0);
    connect(&FPending, &QTimer::timeout, this, [this] { FUpdate(); });
    QCoreApplication::instance()->installEventFilter(this);
}

TCommandRefresh::~TCommandRefresh() {
    QCoreApplication::instance()->removeEventFilter(this);
}

void TCommandRefresh::Request() {
    // A running timer already stands for a pending update; starting it again would only push that
    // update later.
    if (!FPending.isActive())
        FPending.start();
}

void TCommandRefresh::Follow(QAbstractItemModel* model) {
    connect(model, &QAbstractItemModel::modelReset, this, &TCommandRefresh::Request);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TCommandRefresh::Request);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TCommandRefresh::Request);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TCommandRefresh::Request);
    connect(model, &QAbstractItemModel::dataChanged, this, &TCommandRefresh::Request);
}

void TCommandRefresh::Follow(QItemSelectionModel* selection) {
    connect(selection, &QItemSelectionModel::selectionChanged, this, &TCommandRefresh::Request);
    connect(selection, &QItemSelectionModel::currentChanged, this, &TCommandRefresh::Request);
    connect(selection, &QItemSelectionModel::modelChanged, this, &TCommandRefresh::Request);
}

bool TCommandRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (MayChangeCommands(event->type()))
        Request();
    // The filter only watches: the base call returns false, so every event still reaches its
    // target.
    return QObject::eventFilter(watched, event);
}
