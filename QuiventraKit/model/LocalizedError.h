#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace quiventra {

// Base of every error that carries a text meant for the user. Screens show errorDescription().
class LocalizedError : public std::exception {
public:
    explicit LocalizedError(QString description);

    const QString& errorDescription() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

} // namespace quiventra
