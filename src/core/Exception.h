#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Root of every exception the program raises itself. Carries a message text
// and nothing else; derived classes only distinguish the kind of failure.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Raised when a format text and its arguments do not fit together.
class EFormatError : public Exception {
public:
    using Exception::Exception;
};

// An input/output failure of the operating system (a file that cannot be read).
class EInOutError : public Exception {
public:
    using Exception::Exception;
};
