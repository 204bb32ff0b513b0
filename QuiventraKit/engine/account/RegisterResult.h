#pragma once

namespace quiventra {

// The result of sign-up. Both flags are false when sign-up ended signed in.
struct RegisterResult {
    // The account exists but must confirm its e-mail address before it can sign in.
    bool emailVerificationRequired = false;
    // The server reports that it sent the confirmation mail.
    bool verificationEmailSent = false;

    bool operator==(const RegisterResult&) const = default;
};

} // namespace quiventra
