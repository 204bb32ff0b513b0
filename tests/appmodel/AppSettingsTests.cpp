/*
 * Checks the stored settings against an INI file in both directions. Tests of reading put raw
 * values into the store and then build AppSettings over it, expecting a default for a value that
 * does not match and a store that stays as it was. Tests of writing watch the store and the change
 * signals together, because an assignment is written even when the value is the same, while the
 * signal needs a real change.
 */
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/settings/AppSettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quiventra;

namespace {

// A settings file of this test alone.
class AppSettingsTest : public ::testing::Test {
protected:
    // The order of these members matters. The path needs the directory and the store needs the
    // path; on destruction the store goes first and can still write its file before the directory
    // is removed.
    QTemporaryDir dir;
    QString path = dir.filePath("Quiventra.conf");
    QSettings store{path, QSettings::IniFormat};
};

} // namespace

TEST_F(AppSettingsTest, AnEmptyStoreGivesTheDefaultsAndIsLeftUntouched) {
    const AppSettings settings(store, VaultClient::defaultServerURL());
    EXPECT_EQ(settings.serverURL(), VaultClient::defaultServerURL());
    EXPECT_EQ(settings.autoLock(), AutoLockPolicy::fifteenMinutes);
    EXPECT_FALSE(settings.biometricUnlock());
    EXPECT_FALSE(settings.biometricOfferDeclined());
    // QSettings holds writes back for a while. Without this call an unwanted write might not have
    // reached the file yet, and the check for the file would prove nothing.
    store.sync();
    EXPECT_TRUE(store.allKeys().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(AppSettingsTest, StoredValuesAreReadByExactMatchAndFallBackWithoutBeingWrittenBack) {
    // The last three policies miss an exact match by case, by an unlisted number and by type, and
    // read as fifteen minutes. An empty address, one with an unclosed bracket and the number 42
    // give the default address.
    struct Case {
        QVariant autoLock;
        AutoLockPolicy policy;
        QVariant serverURL;
        QUrl url;
    } cases[] = {
        {"never", AutoLockPolicy::never, "https://vault.example.com/base",
         QUrl("https://vault.example.com/base")},
        {"close", AutoLockPolicy::onAppClose, "http://localhost:8686", QUrl("http://localhost:8686")},
        {"1", AutoLockPolicy::oneMinute, "", VaultClient::defaultServerURL()},
        {"60", AutoLockPolicy::oneHour, "http://[::1", VaultClient::defaultServerURL()},
        {"Never", AutoLockPolicy::fifteenMinutes, 42, VaultClient::defaultServerURL()},
        {"30", AutoLockPolicy::fifteenMinutes, QVariant(), VaultClient::defaultServerURL()},
        {5, AutoLockPolicy::fifteenMinutes, QVariant(), VaultClient::defaultServerURL()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoLock.toString().toStdString());
        // Clearing first keeps an address of the previous case from showing up in a case that has
        // none.
        store.clear();
        store.setValue("autoLock", c.autoLock);
        // An invalid QVariant stands for a missing key. Reading a missing key gives an invalid
        // QVariant too, so the last comparison in the loop holds for these cases as well.
        if (c.serverURL.isValid())
            store.setValue("serverURL", c.serverURL);
        const AppSettings settings(store, VaultClient::defaultServerURL());
        EXPECT_EQ(settings.autoLock(), c.policy);
        EXPECT_EQ(settings.serverURL(), c.url);
        EXPECT_EQ(store.value("autoLock"), c.autoLock); // the fallback is not stored back
        EXPECT_EQ(store.value("serverURL"), c.serverURL);
    }

    store.clear();
    store.setValue("biometricUnlock", true);
    store.setValue("biometricOfferDeclined", true);
    const AppSettings flags(store, VaultClient::defaultServerURL());
    EXPECT_TRUE(flags.biometricUnlock());
    EXPECT_TRUE(flags.biometricOfferDeclined());
}

TEST_F(AppSettingsTest, EveryAssignmentIsWrittenAndOnlyAChangeIsAnnounced) {
    // "30" names no policy, so the object starts at fifteen minutes while the store still says
    // "30".
    store.setValue("autoLock", "30");
    AppSettings settings(store, VaultClient::defaultServerURL());
    QSignalSpy policyChanges(&settings, &AppSettings::autoLockChanged);
    QSignalSpy unlockChanges(&settings, &AppSettings::biometricUnlockChanged);
    QSignalSpy urlChanges(&settings, &AppSettings::serverURLChanged);

    // The unreadable "30" stays until the policy is assigned, even to the value it already reads as.
    settings.setAutoLock(AutoLockPolicy::fifteenMinutes);
    EXPECT_EQ(store.value("autoLock").toString(), "15");
    // The object already held fifteen minutes, so the store changed and the value did not.
    EXPECT_EQ(policyChanges.count(), 0);
    settings.setAutoLock(AutoLockPolicy::oneHour);
    EXPECT_EQ(store.value("autoLock").toString(), "60");
    EXPECT_EQ(policyChanges.count(), 1);

    // An unchanged value is written again and redraws nothing.
    store.remove("biometricUnlock");
    // The key was removed behind the object's back, so its return proves that an equal value is
    // written too.
    settings.setBiometricUnlock(false);
    EXPECT_EQ(store.value("biometricUnlock"), QVariant(false));
    EXPECT_EQ(unlockChanges.count(), 0);
    settings.setBiometricUnlock(true);
    settings.setBiometricOfferDeclined(true);
    EXPECT_EQ(unlockChanges.count(), 1);

    // The %20 must come through as it is: the address is stored in encoded form, not with a plain
    // space.
    const QUrl url("https://vault.example.com/team%20a/");
    settings.setServerURL(url);
    settings.setServerURL(url);
    EXPECT_EQ(urlChanges.count(), 1);
    EXPECT_EQ(store.value("serverURL").toString(), "https://vault.example.com/team%20a/");

    // What was written reads back the same from the file.
    store.sync();
    QSettings reopened(path, QSettings::IniFormat);
    const AppSettings again(reopened, VaultClient::defaultServerURL());
    EXPECT_EQ(again.serverURL(), url);
    EXPECT_EQ(again.autoLock(), AutoLockPolicy::oneHour);
    EXPECT_TRUE(again.biometricUnlock());
    EXPECT_TRUE(again.biometricOfferDeclined());
}
