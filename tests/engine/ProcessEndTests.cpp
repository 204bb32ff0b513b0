// A process of the kit ends only once its background work has: the probe program ends in the middle
// of an index build, after an exchange on the thread pool, and does so cleanly. Under the sanitizers
// (whose options it inherits) any access to a static already destroyed, and any of OpenSSL's
// per-thread state left behind, is reported and ends it with an error.
#include <QProcess>
#include <gtest/gtest.h>

TEST(ProcessEnd, AProcessThatEndsWhileTheKitWorksEndsCleanly) {
    for (int run = 0; run < 3; ++run) {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral(QUIVENTRA_PROCESS_END_PROBE), {});
        // A sanitizer's report at the end of a process may itself hang there; it is shown all the same.
        ASSERT_TRUE(probe.waitForFinished(120000)) << probe.readAll().toStdString();
        const QString output = QString::fromLocal8Bit(probe.readAll());
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
        for (const char* report : {"runtime error", "LeakSanitizer", "AddressSanitizer"})
            EXPECT_FALSE(output.contains(QLatin1String(report))) << output.toStdString();
    }
}
