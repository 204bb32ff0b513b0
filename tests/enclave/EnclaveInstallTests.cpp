/*
 * Runs the build tree's install step into a temporary prefix and checks that the installed files
 * agree with one another. The user and state directory read from the systemd unit become the
 * expected values for the D-Bus activation file, the sysusers and tmpfiles entries, the bus policy
 * and the Polkit action, so a name changed in only one of them fails here.
 */
#include "tests/support/SystemdUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using quiventra::test::SystemdUnit;

namespace {

TEST(EnclaveHelperInstallTest, InstallsWithTheProgramForThePrefixGiven) {
    QTemporaryDir prefix;
    QProcess install;
    // The prefix is given at install time, after the build was configured, so a path fixed at
    // configure time would show up as a wrong ExecStart or Exec below.
    install.start(QUIVENTRA_CMAKE,
                  {"--install", QUIVENTRA_BINARY_DIR, "--prefix", prefix.path(), "--component", "system"});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();

    const QString helper = prefix.filePath("libexec/quiventra-enclave");
    EXPECT_TRUE(QFileInfo(helper).isExecutable());
    // A file that cannot be opened reads as an empty string, so a missing file fails the contains
    // checks instead of ending the test early.
    const auto read = [&](const char* path) {
        QFile file(prefix.filePath(path));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const SystemdUnit unit(prefix.filePath("lib/systemd/system/quiventra-enclave.service"));
    EXPECT_EQ(unit.value("Service", "ExecStart"), helper);
    const QString user = unit.value("Service", "User");
    const QString stateDirectory = unit.value("Service", "StateDirectory");
    EXPECT_EQ(user, "quiventra-enclave");
    EXPECT_EQ(stateDirectory, "quiventra-enclave");

    // Where systemd does not start it, the bus runs it as the same user, in the same folder.
    const SystemdUnit activation(
        prefix.filePath("share/dbus-1/system-services/org.quiventra.Enclave1.service"));
    EXPECT_EQ(activation.value("D-BUS Service", "Name"), "org.quiventra.Enclave1");
    EXPECT_EQ(activation.value("D-BUS Service", "Exec"), helper);
    EXPECT_EQ(activation.value("D-BUS Service", "User"), user);
    EXPECT_EQ(activation.value("D-BUS Service", "SystemdService"), "quiventra-enclave.service");
    // The leading newline ties the match to the start of a line, so a commented-out entry does not
    // count, and the space after the user stops a longer name from matching.
    EXPECT_TRUE(read("lib/sysusers.d/quiventra-enclave.conf").contains("\nu " + user + " "));
    // The mode comes from the unit, so the directory gets the same permissions whether systemd's
    // StateDirectory or tmpfiles creates it.
    EXPECT_TRUE(read("lib/tmpfiles.d/quiventra-enclave.conf")
                    .contains("\nd /var/lib/" + stateDirectory + " " +
                              unit.value("Service", "StateDirectoryMode") + " " + user + " " + user +
                              " -\n"));

    const QString policy = read("share/dbus-1/system.d/org.quiventra.Enclave1.conf");
    EXPECT_TRUE(
        policy.contains("<policy user=\"" + user + "\">\n    <allow own=\"org.quiventra.Enclave1\"/>"));
    EXPECT_EQ(policy.count("own="), 1) << "no other user owns the name";
    const QString action = read("share/polkit-1/actions/org.quiventra.unlock.policy");
    EXPECT_TRUE(action.contains("id=\"org.quiventra.unlock\""));
    EXPECT_TRUE(action.contains(">unix-user:" + user + "<")) << "the helper may ask for its callers";
}

} // namespace
