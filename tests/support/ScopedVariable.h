/*
 * Overrides one environment variable and puts its former state back on destruction, so overlapping
 * objects for the same name must end in reverse order.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace quiventra::test {

// An environment variable set (or removed, for a null value) while it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QString& value) : m_name(name), m_saved(qgetenv(name)) {
        // A variable set to nothing and an unset one both save an empty value; this flag lets the
        // destructor tell them apart.
        m_wasSet = qEnvironmentVariableIsSet(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~ScopedVariable() {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Kept as a pointer, so the name must outlive the object, as a string literal does.
    const char* m_name;
    QByteArray m_saved;
    bool m_wasSet = false;
};

} // namespace quiventra::test
