/*
 * Loads four user settings from a QSettings store and writes each assignment back to it. The
 * constructor fills the fields directly, so loading neither emits a signal nor writes a key. Each
 * setter goes through assign, which emits the change signal before it writes the store; an
 * observer must therefore read the new value from this object.
 */
#include "QuiventraKit/settings/AppSettings.h"

namespace quiventra {

namespace {

// A text that parses as an address; anything else (no key, no text, the empty text) gives none.
std::optional<QUrl> storedURL(const QVariant& value) {
    // A missing key gives an invalid QVariant, which fails this type test and leads to the
    // default.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

std::optional<AutoLockPolicy> storedPolicy(const QVariant& value) {
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return AutoLockPolicy::fromRawValue(value.toString());
}

} // namespace

QSettings& AppSettings::sharedDefaults() {
    static QSettings defaults(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quiventra"),
                              QStringLiteral("Quiventra"));
    return defaults;
}

AppSettings::AppSettings(QSettings& defaults, QUrl defaultServerURL, QObject* parent)
    : QObject(parent), m_defaults(defaults) {
    m_serverURL = storedURL(m_defaults.value(serverURLKey.toString())).value_or(std::move(defaultServerURL));
    m_autoLock =
        storedPolicy(m_defaults.value(autoLockKey.toString())).value_or(AutoLockPolicy::defaultPolicy());
    // A settings file keeps booleans as text, so after a restart the value is a string; toBool
    // reads "false", "0" and the empty string as false.
    m_biometricUnlock = m_defaults.value(biometricUnlockKey.toString(), false).toBool();
    m_biometricOfferDeclined = m_defaults.value(biometricOfferDeclinedKey.toString(), false).toBool();
}

void AppSettings::setServerURL(const QUrl& url) {
    // The encoded form is plain ASCII that strict parsing can read back. An empty address is
    // stored as empty text, so the next start uses the default.
    assign(m_serverURL, url, serverURLKey, url.toString(QUrl::FullyEncoded), &AppSettings::serverURLChanged);
}

void AppSettings::setAutoLock(AutoLockPolicy policy) {
    assign(m_autoLock, policy, autoLockKey, policy.rawValue(), &AppSettings::autoLockChanged);
}

void AppSettings::setBiometricUnlock(bool on) {
    assign(m_biometricUnlock, on, biometricUnlockKey, on, &AppSettings::biometricUnlockChanged);
}

void AppSettings::setBiometricOfferDeclined(bool declined) {
    assign(m_biometricOfferDeclined, declined, biometricOfferDeclinedKey, declined,
           &AppSettings::biometricOfferDeclinedChanged);
}

} // namespace quiventra
