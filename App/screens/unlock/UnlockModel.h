#pragma once

#include <QCoroTask>
#include <QObject>
#include <optional>

namespace quiventra {

class AppModel;

// The rules of the unlock screen: the master-password unlock, the biometric unlock with its automatic
// prompt (tried at most once per showing, and only while the app allows it and the window is
// active), and the log-out. The widget shows this state and follows `changed` and `focusRequested`.
// What concerns the whole app after an unlock or log-out is done even when the screen has gone
// meanwhile; the screen's own state only while it lives. Main thread only.
class UnlockModel : public QObject {
    Q_OBJECT

public:
    explicit UnlockModel(AppModel& app, QObject* parent = nullptr);
    ~UnlockModel() override;

    const QString& password() const { return m_password; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    bool triedBiometricsAutomatically() const { return m_triedBiometricsAutomatically; }

    // The e-mail address of the cached account, if any.
    std::optional<QString> accountEmail() const;
    bool canUnlock() const { return !m_busy && !m_password.isEmpty(); }
    // Biometric unlock is turned on and can be used now.
    bool offersBiometrics() const;
    static QString biometricTitle();
    static QString biometricSymbol();
    // The text of the system's prompt.
    static QString biometricReason();

    void setPassword(QString password);
    // Starts the password unlock; nothing while busy or with an empty password (no trimming).
    void unlock();
    QCoro::Task<> unlockWithBiometrics();
    // The screen was shown, with its window active or not: the automatic prompt may come.
    void appear(bool sceneActive);
    // The window became active or inactive; becoming active may bring the automatic prompt.
    void setSceneActive(bool active);
    QCoro::Task<> offerBiometricsIfAppropriate();
    // Clears the device's data, then forgets biometric unlock and its offer; busy meanwhile, nothing
    // while busy. Never fails.
    QCoro::Task<> logout();

signals:
    void changed();
    void focusRequested();

private:
    // Turns busy for an operation, its error line cleared; false while one runs already.
    bool begin();
    void finish(std::optional<QString> error, bool focus);
    QCoro::Task<> runUnlock(QString password);

    AppModel& m_app;
    QString m_password;
    bool m_busy = false;
    std::optional<QString> m_errorText;
    bool m_triedBiometricsAutomatically = false;
    bool m_sceneActive = false;
};

} // namespace quiventra
