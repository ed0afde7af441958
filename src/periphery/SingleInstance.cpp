#include "periphery/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>
#include <unistd.h>

namespace {
constexpr int HandOverTimeoutMs = 2000;
}

TSingleInstanceGuard::TSingleInstanceGuard(const QString& name, QObject* parent)
    : QObject(parent), FName(name) {}

// One instance per user and data folder: two instances must never share a library.
QString TSingleInstanceGuard::DefaultName() {
    const QByteArray dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(dataFolder, QCryptographicHash::Sha1).toHex().left(12);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/Vellmark-Crateon-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool TSingleInstanceGuard::HandOverOrListen(const QStringList& arguments) {
    QLockFile lock(FName + QStringLiteral(".lock"));
    lock.lock(); // a lock left by a crashed start is taken over by QLockFile
    if (HandOverToRunningInstance(arguments))
        return true;
    Listen();
    return false;
}

bool TSingleInstanceGuard::HandOverToRunningInstance(const QStringList& arguments) {
    QLocalSocket socket;
    socket.connectToServer(FName);
    if (!socket.waitForConnected(HandOverTimeoutMs))
        return false;
    socket.write(arguments.join(QChar(0)).toUtf8());
    socket.flush();
    socket.waitForBytesWritten(HandOverTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool TSingleInstanceGuard::Listen() {
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(FName)) {
        // Nobody answered on the name (checked before), so it is left over from a crash.
        QLocalServer::removeServer(FName);
        if (!FServer->listen(FName))
            return false;
    }
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstanceGuard::AcceptConnection);
    return true;
}

void TSingleInstanceGuard::AcceptConnection() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        // The whole command line has arrived when the other instance hangs up.
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this,
                [socket, received] { received->append(socket->readAll()); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
            received->append(socket->readAll());
            socket->deleteLater();
            Q_EMIT ActivationRequested(QString::fromUtf8(*received).split(QChar(0), Qt::SkipEmptyParts));
        });
    }
}
