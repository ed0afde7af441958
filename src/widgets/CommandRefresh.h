#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QAbstractItemModel;
class QItemSelectionModel;

// Brings a window's commands up to date after whatever may change them: the
// user's input anywhere in the program, and the models it is told to follow.
// Requests made in one turn of the event loop come to one update after it;
// while nothing happens nothing runs, so an idle window wakes nobody.
class TCommandRefresh : public QObject {
    Q_OBJECT
public:
    TCommandRefresh(std::function<void()> update, QObject* parent);
    ~TCommandRefresh() override;

    // One update after the current event has been handled.
    void Request();
    // An update whenever the model's rows or data change.
    void Follow(QAbstractItemModel* model);
    // An update whenever the selection or the current item changes.
    void Follow(QItemSelectionModel* selection);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> FUpdate;
    QTimer FPending;
};
