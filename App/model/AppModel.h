#pragma once

#include "App/model/QuitGuard.h"
#include "App/model/RecoveryCodesReminder.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/security/AutoLockPolicy.h"
#include "QuiventraKit/security/AutoLockTracker.h"
#include "QuiventraKit/security/TimerSource.h"
#include "QuiventraKit/settings/AppSettings.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSettings>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quiventra {

class ItemActions;
class SecureClipboard;
class ToastCenter;

// The one app-wide model: it owns the user settings, the vault engine, the server address they share
// and the idle tracker, runs the auto-lock tick, applies the locking rules, follows every sign-in and
// unlock and syncs quietly in the background; it owns the item actions the screens call and the
// toasts. Main thread only; values notify only when they change.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool offerBiometrics READ offerBiometrics WRITE setOfferBiometrics NOTIFY offerBiometricsChanged)
    Q_PROPERTY(bool autoBiometricsAllowed READ autoBiometricsAllowed NOTIFY autoBiometricsAllowedChanged)

public:
    using Clock = std::function<QDateTime()>;

    static constexpr std::chrono::seconds tickInterval{5};
    static constexpr std::chrono::seconds backgroundSyncSpacing{120};

    // What the model is built on. The settings store, clipboard and timer source must outlive it.
    struct Environment {
        QSettings* defaults = nullptr;
        // Builds the engine for the stored server address.
        std::function<std::unique_ptr<VaultClient>(const QUrl& serverURL)> makeVault;
        SecureClipboard* clipboard = nullptr;
        // The tick's and the toasts' timers: a clock that keeps counting while the computer sleeps.
        TimerSource* timers = nullptr;
        // The wall clock of idle times and background-sync spacing.
        Clock clock = &QDateTime::currentDateTimeUtc;

        // The program's own: the user's settings store, the live engine, the system clipboard.
        static Environment live();
    };

    // Reads the settings, builds the engine (which loads its cache), starts the idle clock now and
    // the tick.
    explicit AppModel(Environment environment, QObject* parent = nullptr);
    ~AppModel() override;

    AppSettings& settings() const { return *m_settings; }
    VaultClient& vault() const { return *m_vault; }
    SecureClipboard& clipboard() const { return m_clipboard; }
    const AutoLockTracker& autoLock() const { return m_autoLock; }
    // The timers and the wall clock the model runs on, for views that redraw on a schedule.
    TimerSource& timers() const { return m_timers; }
    QDateTime now() const { return m_clock(); }
    // The toast the app shows outcomes by.
    ToastCenter& toasts() const { return *m_toasts; }
    bool offerBiometrics() const { return m_offerBiometrics; }
    bool autoBiometricsAllowed() const { return m_autoBiometricsAllowed; }
    // The copies, favourite marks, moves and deletions the screens run.
    ItemActions& itemActions() const { return *m_itemActions; }
    // What the two-factor pane must tell about recovery codes lost before they were confirmed saved.
    RecoveryCodesReminder& recoveryCodesReminder() const { return *m_recoveryCodesReminder; }
    // Whether a quit may go on now, or must wait for what holds it back.
    QuitGuard& quitGuard() const { return *m_quitGuard; }

    // didUnlock raises the offer; the answer to the offer alert sets it back (AppAlerts).
    void setOfferBiometrics(bool offer);

    // --- The server address ---

    // Moves the engine to the server and stores it as the user's server, both or neither: throws the
    // engine's VaultError (not logged out, an address it refuses) and then stores nothing. A sign-in
    // and the server settings' save write it this way.
    void setServerURL(const QUrl& url);
    // Moves only the engine, for a look at a typed address (its sign-up policy) before anything is
    // submitted; the stored address stays, so the next start goes back to it. Throws as setServerURL.
    void previewServerURL(const QUrl& url);

    // --- State, tick and locking ---

    // Locks an unlocked vault now: a copied secret leaves the clipboard and the unlock screen stops
    // prompting by itself until the next wake. Does nothing in any other state.
    void lock();
    // Records user activity now.
    void userDidInteract();
    // Stores the policy and restarts the idle clock, so a shorter limit never locks at once.
    void setAutoLock(AutoLockPolicy policy);
    // The main window closed: locks under the "close" policy.
    void didEnterBackground();
    // The system slept, the screen locked or the session was switched away: locks unless "never".
    void deviceDidLockOrSleep();
    // The system woke, the screen unlocked or the session came back. Locks when the idle limit was
    // reached meanwhile (true when that locked an unlocked vault), lets the unlock screen prompt again,
    // and otherwise counts as activity and syncs quietly.
    bool willEnterForeground();
    // After every sign-in, account creation and unlock: restarts the idle and sync clocks, offers
    // biometric unlock once per reset after a password, and syncs quietly.
    void didUnlock(bool withPassword);
    // A sync whose outcome is not shown; none while locked or while a new sign-in is needed.
    QCoro::Task<> syncQuietly();
    // The user's sync, its outcome shown as a toast. Never throws.
    QCoro::Task<> syncNow();
    // Switches biometric unlock; the error text when turning it on failed.
    std::optional<QString> setBiometricUnlock(bool on);
    // Forgets everything about biometric unlock and its offer.
    void resetBiometricOffer();
    // The log-out a confirmation starts: the engine's local data goes at once (the state is logged
    // out before the first suspension), the server is told, then the biometric offer is reset.
    QCoro::Task<> logOut();
    // One pass of the auto-lock tick, which the model runs 5 seconds after the previous one ended:
    // locks at the idle limit, else syncs quietly once more than 120 s passed since the last one.
    QCoro::Task<> tick();

signals:
    void autoLockChanged();
    void offerBiometricsChanged();
    void autoBiometricsAllowedChanged();

private:
    void scheduleTick();
    QCoro::Task<> runTickPass();
    // Applies a change to the tracker and tells observers when it changed anything.
    template <typename Change> auto changeAutoLock(Change change) {
        const AutoLockTracker before = m_autoLock;
        auto result = change(m_autoLock);
        if (!(m_autoLock == before))
            emit autoLockChanged();
        return result;
    }
    void setAutoBiometricsAllowed(bool allowed);

    Clock m_clock;
    SecureClipboard& m_clipboard;
    TimerSource& m_timers;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<ToastCenter> m_toasts;
    std::unique_ptr<VaultClient> m_vault;
    // Built after the engine it acts on, and gone before it.
    std::unique_ptr<ItemActions> m_itemActions;
    AutoLockTracker m_autoLock;
    bool m_offerBiometrics = false;
    bool m_autoBiometricsAllowed = true;
    std::unique_ptr<RecoveryCodesReminder> m_recoveryCodesReminder =
        std::make_unique<RecoveryCodesReminder>();
    std::unique_ptr<QuitGuard> m_quitGuard = std::make_unique<QuitGuard>();
    std::unique_ptr<TimerSource::Timer> m_tickTimer;
    std::optional<QDateTime> m_lastBackgroundSync; // none: the distant past
    bool m_askedAboutBiometrics = false;
};

} // namespace quiventra
