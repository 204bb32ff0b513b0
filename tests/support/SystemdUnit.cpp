/*
 * Parses a unit file once, in the constructor, into a flat table keyed by "section/key", and
 * answers lookups from that table without touching the file again. makeStateDirectories builds on
 * those lookups: it reads the Service settings, creates matching folders on disk and returns their
 * paths. Unreadable files, unusable settings and failed file system calls all surface as
 * std::runtime_error.
 */
#include "tests/support/SystemdUnit.h"

#include <QDir>
#include <QFile>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace quiventra::test {
namespace {

const QString service = QStringLiteral("Service");

// An existing folder is no error for mkpath. The separate chmod gives the last folder exactly this
// mode, whatever the umask, while missing parents keep default modes.
void makeFolder(const QString& path, mode_t mode) {
    if (!QDir().mkpath(path) || ::chmod(QFile::encodeName(path).constData(), mode) != 0)
        throw std::runtime_error("cannot make the folder " + path.toStdString());
}

} // namespace

SystemdUnit::SystemdUnit(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read the unit " + path.toStdString());
    QString section;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        // Only the first '=' splits, so "Environment=A=B" gives the key "Environment" and the
        // value "A=B". A line without '=', or one that begins with it, is skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            m_values.insert(section + QLatin1Char('/') + line.left(equals).trimmed(),
                            line.mid(equals + 1).trimmed());
    }
}

QString SystemdUnit::value(const QString& section, const QString& key) const {
    return m_values.value(section + QLatin1Char('/') + key);
}

bool SystemdUnit::isSet(const QString& section, const QString& key) const {
    // An unset key reads as an empty string, which is not in this list, so it counts as false.
    static const QStringList yes = {"yes", "true", "on", "1"};
    return yes.contains(value(section, key).toLower());
}

QString SystemdUnit::makeStateDirectories(const QString& varLib) const {
    const QString modeText = value(service, QStringLiteral("StateDirectoryMode"));
    bool parsed = true;
    // Read as octal: "0750" gives 0750, that is 488 in decimal, while "0789" clears parsed and
    // leads to the throw below.
    const mode_t mode = modeText.isEmpty() ? 0755 : mode_t(modeText.toUInt(&parsed, 8));
    const QStringList names = value(service, QStringLiteral("StateDirectory")).split(' ', Qt::SkipEmptyParts);
    if (!parsed || names.isEmpty())
        throw std::runtime_error("the unit names no state folder");
    const bool dynamicUser = isSet(service, QStringLiteral("DynamicUser"));
    const QDir base(varLib);
    QStringList paths;
    for (const QString& name : names) {
        const QString path = base.filePath(name);
        if (dynamicUser) {
            // For varLib "/tmp/v" and the name "app" this branch makes /tmp/v/private/app and the
            // link /tmp/v/app to it. The folder private/ is made again for each name, which
            // changes nothing.
            makeFolder(base.filePath(QStringLiteral("private")), 0700);
            makeFolder(base.filePath(QStringLiteral("private/") + name), mode);
            // The target is relative, so it resolves beside the link wherever varLib lies. symlink
            // fails on a name that exists, so a second call over the same varLib throws here,
            // though the plain branch below would succeed.
            if (::symlink(QFile::encodeName(QStringLiteral("private/") + name).constData(),
                          QFile::encodeName(path).constData()) != 0)
                throw std::runtime_error("cannot link " + path.toStdString());
        } else {
            makeFolder(path, mode);
        }
        paths << path;
    }
    return paths.join(QLatin1Char(':'));
}

} // namespace quiventra::test
