#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace quiventra::test {

// A systemd unit file read as systemd reads the settings tests honour: "[Section]" heads and
// "Key=value" lines, the last assignment of a key winning; comments and blank lines skipped.
class SystemdUnit {
public:
    // Throws when the file cannot be read.
    explicit SystemdUnit(const QString& path);

    // Empty when the key is not set.
    QString value(const QString& section, const QString& key) const;
    // A systemd boolean: yes, true, on or 1.
    bool isSet(const QString& section, const QString& key) const;

    // Makes the service's StateDirectory= folders below varLib as systemd makes them below
    // /var/lib for this unit (owned by the running user, who stands in for User=): with
    // DynamicUser= each is a folder below private/ (0700) that a link of its name points to.
    // Answers $STATE_DIRECTORY, the folders' paths joined by ':'. Throws when it cannot.
    QString makeStateDirectories(const QString& varLib) const;

private:
    QHash<QString, QString> m_values; // by "section/key"
};

} // namespace quiventra::test
