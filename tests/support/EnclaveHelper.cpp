/*
 * Prepares a private bus that can start the enclave helper on demand. The unit file supplies the
 * state folder, the command and the user; the constructor puts them, with the path of a copied
 * helper and, for root, a switch of user, into one D-Bus activation file. PolkitMock then gets the
 * folder holding that file, and the accessors work through its bus.
 */
#include "tests/support/EnclaveHelper.h"

#include "tests/support/SystemdUnit.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace quiventra::test {
namespace {

// The unit's User= where it is installed, else a system user without privileges that no test
// calls the helper as.
const passwd* standInFor(const QString& unitUser) {
    // getpwnam returns a pointer to static storage, so the result has to be used before the next
    // lookup.
    const passwd* user = ::getpwnam(unitUser.toLocal8Bit().constData());
    return user ? user : ::getpwnam("daemon");
}

void giveTo(const QString& path, const passwd& user) {
    if (::chown(QFile::encodeName(path).constData(), user.pw_uid, user.pw_gid) != 0)
        throw std::runtime_error("cannot give " + path.toStdString() + " to the helper's user");
}

} // namespace

EnclaveHelper::EnclaveHelper() {
    const QString services = m_dir.filePath("services");
    if (!m_dir.isValid() || !QDir().mkpath(services))
        throw std::runtime_error("no folder for the enclave helper");
    const SystemdUnit unit(QStringLiteral(QUIVENTRA_ENCLAVE_UNIT));
    m_stateDirectory = unit.makeStateDirectories(m_dir.filePath("var/lib"));
    // A copy the helper's user can run, wherever the build tree lies.
    const QString helper = m_dir.filePath("quiventra-enclave");
    if (!QFile::copy(QStringLiteral(QUIVENTRA_ENCLAVE_PATH), helper))
        throw std::runtime_error("cannot copy the enclave helper");
    QString command = unit.value("Service", "ExecStart");
    command.replace(QStringLiteral("@QUIVENTRA_ENCLAVE_PATH@"), helper);

    QString asUser;
    m_user = ::geteuid();
    if (m_user == 0) {
        const passwd* user = standInFor(unit.value("Service", "User"));
        if (!user)
            throw std::runtime_error("no user to run the enclave helper as");
        m_user = user->pw_uid;
        // Only root may give files away, so this stays inside the root branch; otherwise the
        // folder already belongs to the test's user.
        giveTo(m_stateDirectory, *user);
        // As /var/lib is: other users pass through to the folders given to them.
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0711);
        asUser = QStringLiteral("/usr/bin/setpriv --reuid=%1 --regid=%2 --clear-groups ")
                     .arg(user->pw_uid)
                     .arg(user->pw_gid);
    }

    QFile file(QDir(services).filePath("org.quiventra.Enclave1.service"));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the helper's activation file");
    // asUser is empty or ends in a space, so Exec starts with either setpriv or /usr/bin/env. The
    // three values are filled in at one pass, so a "%1" within a path stays as it is.
    file.write(QStringLiteral("[D-BUS Service]\n"
                              "Name=org.quiventra.Enclave1\n"
                              "Exec=%1/usr/bin/env STATE_DIRECTORY=%2 %3\n")
                   .arg(asUser, m_stateDirectory, command)
                   .toUtf8());
    file.close();
    // Created once the activation file is complete. As the last member it is also destroyed first,
    // before the folder it was given.
    m_polkit = std::make_unique<PolkitMock>(services);
}

uint EnclaveHelper::processId() const {
    // An error reply, as when nobody owns the name, yields the default value 0.
    return connection().interface()->servicePid(QStringLiteral("org.quiventra.Enclave1")).value();
}

} // namespace quiventra::test
