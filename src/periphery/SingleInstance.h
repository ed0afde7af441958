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
    bool HandOverToRunningInstance(const QStringList& arguments);
    // Starts listening for later instances; false when that is impossible.
    bool Listen();

    static QString DefaultName();

Q_SIGNALS:
    void ActivationRequested(const QStringList& arguments);

private:
    void AcceptConnection();

    QString FName;
    QLocalServer* FServer = nullptr;
};
