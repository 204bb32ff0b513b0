#pragma once

#include <QString>
#include <exception>
#include <memory>
#include <optional>

namespace quiventra {

// A failed or refused check of the device owner, with the code of the platform's authentication
// framework that the key stores branch on.
class LocalAuthenticationError : public std::exception {
public:
    enum Code : int {
        authenticationFailed = -1,
        userCancel = -2,
        userFallback = -3,
        systemCancel = -4,
        passcodeNotSet = -5,
        biometryNotAvailable = -6,
        biometryNotEnrolled = -7,
        biometryLockout = -8,
        appCancel = -9,
        notInteractive = -1004,
    };

    explicit LocalAuthenticationError(int code) : m_code(code) {}
    // Whether the check was called off (by the owner, the system or the program) rather than failed.
    static bool isCancellation(int code) noexcept {
        switch (code) {
        case userCancel:
        case userFallback:
        case systemCancel:
        case appCancel:
        case notInteractive:
            return true;
        default:
            return false;
        }
    }
    int code() const noexcept { return m_code; }
    const char* what() const noexcept override { return "local authentication failed"; }

private:
    int m_code;
};

// The check of the device owner that guards a biometric vault key: whether it can run, and running
// it with a prompt. evaluatePolicy blocks until the user answers; call it away from the GUI thread.
class LocalAuthentication {
public:
    enum class BiometryType { none, touchID, faceID, opticID };

    struct PolicyCheck {
        bool canEvaluate = false;
        BiometryType biometryType = BiometryType::none;
        std::optional<int> errorCode; // why it cannot be evaluated, when known
    };

    virtual ~LocalAuthentication() = default;

    virtual PolicyCheck canEvaluatePolicy() const = 0;
    // Returns when the owner passed; throws LocalAuthenticationError otherwise.
    virtual void evaluatePolicy(const QString& reason) const = 0;

    // Polkit on the system bus, for this program's own unlock action
    // (platform/PolkitLocalAuthentication). Made by the live configuration.
    static std::shared_ptr<LocalAuthentication> systemDefault();
};

} // namespace quiventra
