#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

namespace platform {

// An error whose French text reaches the user in the error box.
class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that does not convert to the kind a field or a setting needs.
class ConversionError : public Error {
public:
    using Error::Error;
};

} // namespace platform

namespace store {

// An error of the database engine (open, seek, edit, post...), with the engine's French text.
class EngineError : public platform::Error {
public:
    using Error::Error;
};

// The row is held in edit by another program.
class LockError : public EngineError {
public:
    using EngineError::EngineError;
};

} // namespace store
