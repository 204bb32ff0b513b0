#pragma once

#include "QuiventraKit/security/AutoLockPolicy.h"

#include <QObject>
#include <QSettings>
#include <QStringView>
#include <QUrl>

namespace quiventra {

// The user settings that survive a restart. Each is read once from the store at creation (nothing is
// written then) and written through on every assignment, also of an unchanged value; observers hear
// only of real changes. Main thread only.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl serverURL READ serverURL WRITE setServerURL NOTIFY serverURLChanged)
    Q_PROPERTY(AutoLockPolicy autoLock READ autoLock WRITE setAutoLock NOTIFY autoLockChanged)
    Q_PROPERTY(
        bool biometricUnlock READ biometricUnlock WRITE setBiometricUnlock NOTIFY biometricUnlockChanged)
    Q_PROPERTY(bool biometricOfferDeclined READ biometricOfferDeclined WRITE setBiometricOfferDeclined NOTIFY
                   biometricOfferDeclinedChanged)

public:
    static constexpr QStringView serverURLKey = u"serverURL";
    static constexpr QStringView autoLockKey = u"autoLock";
    static constexpr QStringView biometricUnlockKey = u"biometricUnlock";
    static constexpr QStringView biometricOfferDeclinedKey = u"biometricOfferDeclined";

    // The user's settings store of this program (organisation and application "Quiventra"), made on
    // first use and kept for the life of the process. The theme keeps its own key in it too.
    static QSettings& sharedDefaults();

    // Reads the four keys from the store, which must outlive the settings; a missing or unreadable
    // server address reads as defaultServerURL (the application passes VaultClient's).
    AppSettings(QSettings& defaults, QUrl defaultServerURL, QObject* parent = nullptr);

    const QUrl& serverURL() const { return m_serverURL; }
    AutoLockPolicy autoLock() const { return m_autoLock; }
    bool biometricUnlock() const { return m_biometricUnlock; }
    bool biometricOfferDeclined() const { return m_biometricOfferDeclined; }

    void setServerURL(const QUrl& url);
    void setAutoLock(AutoLockPolicy policy);
    void setBiometricUnlock(bool on);
    void setBiometricOfferDeclined(bool declined);

signals:
    void serverURLChanged();
    void autoLockChanged();
    void biometricUnlockChanged();
    void biometricOfferDeclinedChanged();

private:
    // Stores the value, tells observers when it changed, and writes the key in either case.
    template <typename T>
    void assign(T& field, const T& value, QStringView key, const QVariant& stored,
                void (AppSettings::*changed)()) {
        const bool same = field == value;
        field = value;
        if (!same)
            emit(this->*changed)();
        m_defaults.setValue(key.toString(), stored);
    }

    QSettings& m_defaults;
    QUrl m_serverURL;
    AutoLockPolicy m_autoLock;
    bool m_biometricUnlock = false;
    bool m_biometricOfferDeclined = false;
};

} // namespace quiventra
