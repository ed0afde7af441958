#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// Allows one running instance per user. The first instance listens on a local
// socket; a later one hands its command line over, which makes the first raise
// its window, and then ends.
class TSingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstanceGuard(const QString& name = DefaultName(), QObject* parent = nullptr);

    // True when another instance is running; it has then received arguments.
    // Otherwise this instance listens from now on. Starts at the same moment
    // agree on one winner: the check and the listen happen under one lock file.
    bool HandOverOrListen(const QStringList& arguments);
    // True when another instance is running; it has then received arguments.
    bool HandOverToRunningInstance(const QStringList& arguments);
    // Starts listening for later instances; false when that is impossible.
    bool Listen();

    // A socket in the user's private runtime folder ($XDG_RUNTIME_DIR, mode 0700,
    // or a private folder Qt makes when it is not set): another user cannot
    // occupy it, and one user's starts meet there whatever their TMPDIR.
    static QString DefaultName();

Q_SIGNALS:
    void ActivationRequested(const QStringList& arguments);

private:
    void AcceptConnection();

    QString FName;
    QLocalServer* FServer = nullptr;
};
