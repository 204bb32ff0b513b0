/*
 * Ties the vault client, the settings, the toasts and the auto-lock tracker together and drives
 * them from a timer, user activity and changes between background and foreground. Each timer pass
 * runs tick(), which locks when that is due and otherwise may start a background sync. The ways to
 * lock meet in lock(), and didUnlock() sets up the time after an unlock. Coroutines that go on
 * using the object after a wait go through guarded() and stop when its result is empty.
 */
#include "App/model/AppModel.h"

#include "App/model/ErrorText.h"
#include "App/model/ItemActions.h"
#include "App/model/Operation.h"
#include "App/model/ToastCenter.h"
#include "QuiventraKit/security/SecureClipboard.h"

namespace quiventra {

// The pointers lead to shared objects the model does not own. The vault comes as a function
// because its server address is known only once the settings exist.
AppModel::Environment AppModel::Environment::live() {
    Environment environment;
    environment.defaults = &AppSettings::sharedDefaults();
    environment.makeVault = [](const QUrl& serverURL) {
        return std::make_unique<VaultClient>(VaultConfiguration::live(serverURL));
    };
    environment.clipboard = &SecureClipboard::shared();
    environment.timers = &TimerSource::shared();
    return environment;
}

// The members build on each other: the toasts need the timers, the vault needs the settings'
// address, and the tracker needs settings and clock. Members are initialized in the order of their
// declaration, which must keep to this.
AppModel::AppModel(Environment environment, QObject* parent)
    : QObject(parent), m_clock(std::move(environment.clock)), m_clipboard(*environment.clipboard),
      m_timers(*environment.timers),
      m_settings(std::make_unique<AppSettings>(*environment.defaults, VaultClient::defaultServerURL())),
      m_toasts(std::make_unique<ToastCenter>(m_timers)),
      m_vault(environment.makeVault(m_settings->serverURL())),
      m_itemActions(std::make_unique<ItemActions>(*this)), m_autoLock(m_settings->autoLock(), m_clock()) {
    scheduleTick();
}

// Defined here, where ToastCenter and ItemActions are complete types, as deleting them through a
// unique_ptr requires.
AppModel::~AppModel() = default;

void AppModel::setOfferBiometrics(bool offer) {
    if (m_offerBiometrics == offer)
        return;
    m_offerBiometrics = offer;
    emit offerBiometricsChanged();
}

void AppModel::setServerURL(const QUrl& url) {
    m_vault->setServerURL(url);
    m_settings->setServerURL(url);
}

// Changes the vault's address but not the stored one, so a model built later starts with the old
// address again.
void AppModel::previewServerURL(const QUrl& url) {
    m_vault->setServerURL(url);
}

void AppModel::setAutoBiometricsAllowed(bool allowed) {
    if (m_autoBiometricsAllowed == allowed)
        return;
    m_autoBiometricsAllowed = allowed;
    emit autoBiometricsAllowedChanged();
}

// Ticks never overlap: the next one is timed from the end of the previous pass, sync included.
void AppModel::scheduleTick() {
    m_tickTimer = m_timers.startSingleShot(tickInterval, [this] { runTickPass(); });
}

QCoro::Task<> AppModel::runTickPass() {
    // The chain of ticks goes on through this line alone; with a false result no further timer is
    // started.
    if (co_await guarded(this, tick()))
        scheduleTick();
}

QCoro::Task<> AppModel::tick() {
    if (m_vault->state() != VaultClient::State::unlocked)
        co_return;
    // Checked before the sync, so a lock that is due is not put off by one.
    if (m_autoLock.shouldLock(m_clock())) {
        lock();
        co_return;
    }
    const QDateTime now = m_clock();
    // With no sync stamped yet, the spacing counts as met.
    const bool spaced =
        !m_lastBackgroundSync ||
        m_lastBackgroundSync->msecsTo(now) >
            std::chrono::duration_cast<std::chrono::milliseconds>(backgroundSyncSpacing).count();
    // Stamped only for a sync that runs: syncQuietly skips one while a new sign-in is needed.
    if (!spaced || m_vault->needsSignIn())
        co_return;
    // Stamped before the wait, so a sync that fails also uses up the spacing and is not tried
    // again on the next tick.
    m_lastBackgroundSync = m_clock();
    co_await syncQuietly();
}

void AppModel::lock() {
    if (m_vault->state() != VaultClient::State::unlocked)
        return;
    // The clipboard is cleared and automatic biometrics are forbidden before the vault locks, so
    // whoever reacts to its state change already finds both done.
    m_clipboard.clearNow();
    setAutoBiometricsAllowed(false);
    m_vault->lock();
}

void AppModel::userDidInteract() {
    changeAutoLock([this](AutoLockTracker& tracker) {
        tracker.noteActivity(m_clock());
        return true;
    });
}

void AppModel::setAutoLock(AutoLockPolicy policy) {
    m_settings->setAutoLock(policy);
    // The settings keep the policy for later starts; the running tracker must be told separately.
    changeAutoLock([&](AutoLockTracker& tracker) {
        tracker.setPolicy(policy);
        tracker.noteActivity(m_clock());
        return true;
    });
}

void AppModel::didEnterBackground() {
    const bool lockNow =
        changeAutoLock([this](AutoLockTracker& tracker) { return tracker.didEnterBackground(m_clock()); });
    if (lockNow && m_vault->state() == VaultClient::State::unlocked)
        lock();
}

void AppModel::deviceDidLockOrSleep() {
    // Only the moment is recorded; whether to lock follows the stored policy.
    changeAutoLock([this](AutoLockTracker& tracker) { return tracker.didEnterBackground(m_clock()); });
    // Called without looking at the tracker's answer; lock() itself does nothing unless the vault
    // is unlocked.
    if (m_settings->autoLock().locksWhenDeviceLocks())
        lock();
}

bool AppModel::willEnterForeground() {
    m_vault->refreshBiometricState();
    // Read before lock() can change it. The method returns true only when this call locked an
    // unlocked vault: a lock that is due on an already locked vault gives false.
    const bool wasUnlocked = m_vault->state() == VaultClient::State::unlocked;
    const bool due =
        changeAutoLock([this](AutoLockTracker& tracker) { return tracker.willEnterForeground(m_clock()); });
    if (due)
        lock();
    // Must follow lock(), which forbids automatic biometrics.
    setAutoBiometricsAllowed(true);
    if (due)
        return wasUnlocked;
    if (m_vault->state() == VaultClient::State::unlocked) {
        userDidInteract();
        // Not awaited: the sync goes on after this method returned, and syncQuietly() keeps its
        // errors to itself.
        syncQuietly();
    }
    return false;
}

void AppModel::didUnlock(bool withPassword) {
    userDidInteract();
    // Stamped for the sync started below, so that the next tick does not start another.
    m_lastBackgroundSync = m_clock();
    // The vault's own state wins; the stored setting is brought in line with it.
    if (m_settings->biometricUnlock() != m_vault->isBiometricUnlockEnabled())
        m_settings->setBiometricUnlock(m_vault->isBiometricUnlockEnabled());
    // Offered after a password unlock only, and once until resetBiometricOffer(): the flag in
    // memory covers this run, the declined setting later ones.
    if (withPassword && !m_askedAboutBiometrics && m_vault->canOfferBiometricUnlock() &&
        !m_vault->isBiometricUnlockEnabled() && !m_settings->biometricOfferDeclined()) {
        m_askedAboutBiometrics = true;
        setOfferBiometrics(true);
    }
    syncQuietly();
}

QCoro::Task<> AppModel::syncQuietly() {
    if (m_vault->state() != VaultClient::State::unlocked || m_vault->needsSignIn())
        co_return;
    try {
        co_await m_vault->sync();
    } catch (...) {
        // Quiet: the engine reports what the user must know through its notice.
    }
}

QCoro::Task<> AppModel::syncNow() {
    const std::optional<OperationResult<SyncResult>> synced = co_await guarded(this, m_vault->sync());
    // An empty result ends here, before m_toasts is used.
    if (!synced)
        co_return;
    if (!synced->succeeded()) {
        m_toasts->show(*synced->errorText(), QStringLiteral("exclamationmark.triangle.fill"));
        co_return;
    }
    const qint64 changed = synced->value->changed;
    // A count of 0 shows "Up to date", 1 shows "Synced 1 change" and 3 shows "Synced 3 changes".
    m_toasts->show(changed == 0
                       ? QStringLiteral("Up to date")
                       : QStringLiteral("Synced %1 change%2").arg(changed).arg(changed == 1 ? "" : "s"),
                   QStringLiteral("checkmark.circle.fill"));
}

// Returns the error text, or nothing on success. The setting is written after the vault's call, so
// it records the outcome: a failed attempt to turn it on is stored as off.
std::optional<QString> AppModel::setBiometricUnlock(bool on) {
    if (!on) {
        m_vault->disableBiometricUnlock();
        m_settings->setBiometricUnlock(false);
        return std::nullopt;
    }
    try {
        m_vault->enableBiometricUnlock();
    } catch (...) {
        m_settings->setBiometricUnlock(false);
        return ErrorText::message(std::current_exception());
    }
    m_settings->setBiometricUnlock(true);
    return std::nullopt;
}

QCoro::Task<> AppModel::logOut() {
    if (co_await guarded(this, m_vault->logout()))
        resetBiometricOffer();
}

// Clears the stored refusal and the flag in memory together; with either left set, didUnlock()
// would make no new offer.
void AppModel::resetBiometricOffer() {
    m_settings->setBiometricUnlock(false);
    m_settings->setBiometricOfferDeclined(false);
    m_askedAboutBiometrics = false;
}

} // namespace quiventra
