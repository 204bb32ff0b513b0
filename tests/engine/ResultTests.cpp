/*
 * Checks the small value types the engine reports with: the texts and equality of VaultError, the
 * countdown of PendingVerification and the equality of SyncResult. Each test builds its values in
 * place and compares them directly, with no fixture, clock or state between tests, so their order
 * does not matter. The texts and the countdown are lists of cases walked by a loop, so a further
 * case is one more entry.
 */
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/account/PendingVerification.h"
#include "QuiventraKit/engine/sync/SyncResult.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace quiventra;
using Code = VaultError::Code;

// The comparison is exact, so rewording a message means changing its row too. The loop sees only
// what the table lists: a new code needs a row of its own to be covered.
TEST(VaultErrorText, EveryCaseHasItsText) {
    // The first two rows take both units of the wait: 30 stays in seconds, 120 becomes 2 minutes.
    // In the third, the inner message brings its own full stop, so the sentence after it follows
    // without another.
    const std::pair<VaultError, const char*> cases[] = {
        {VaultError::rateLimited(30), "Too many requests. Try again in 30 seconds."},
        {VaultError::rateLimited(120), "Too many requests. Try again in 2 minutes."},
        {VaultError::emailConfirmedSignInFailed("Could not reach the server. Offline."),
         "Your email is confirmed, but signing in failed: Could not reach the server. Offline. Sign in "
         "again with your master password."},
        {VaultError(Code::notLoggedIn), "Sign in first."},
        {VaultError(Code::locked), "The vault is locked."},
        {VaultError(Code::sessionEnded), "Your session ended. Sign in again to sync."},
        {VaultError(Code::wrongPassword), "That master password is not correct."},
        {VaultError(Code::emptyPassword), "Enter your master password."},
        {VaultError(Code::invalidEmail), "Enter a valid email address."},
        {VaultError(Code::invalidServerURL), "The server address is not valid."},
        {VaultError(Code::itemTooLarge), "This item is too large to save (the limit is 256 KB)."},
        {VaultError(Code::changedElsewhere),
         "This was changed on another device, so your change was not applied."},
        {VaultError(Code::inconsistentServerData),
         "The server sent account data that does not match. Sign-in was stopped."},
        {VaultError(Code::notFound), "That item no longer exists."},
        {VaultError(Code::offlineOnly), "Open the Quiventra app to do that."},
        {VaultError(Code::missingDraftRevision), "This item could not be saved because the copy being "
                                                 "edited is out of date. Open it again and retry."},
        {VaultError(Code::syncTooLarge),
         "The server sent more data than a vault can hold. Sync was stopped."},
        {VaultError(Code::unknownVault), "That vault is not available on this device."},
        {VaultError(Code::defaultVaultIsFixed), "Your main vault cannot be renamed or deleted."},
        {VaultError(Code::emptyVaultName), "Give the vault a name."},
        {VaultError(Code::noPendingVerification), "Sign in first to confirm your email address."},
        {VaultError(Code::verificationExpired),
         "This confirmation step timed out. Go back and sign in again to get a new code."},
        {VaultError(Code::invalidVerificationCode), "Enter the 8-digit code from the email."},
        {VaultError(Code::invalidInviteCode),
         "That invite code didn't work. It may be mistyped, expired, already used or withdrawn."},
        {VaultError(Code::emailNotPlain), "This server sends a confirmation email, so use a plain address "
                                          "such as name@example.com (no spaces, names or accented letters)."},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.errorDescription(), QString::fromUtf8(text));
        // Compares characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(error.what(), text);
    }
}

TEST(VaultErrorText, RateLimitedUsesTheSharedWaitPhrase) {
    // The expected text calls waitDescription itself, so this ties the two together whatever the
    // phrase is, fractions such as 0.2 and 89.5 included. The wording itself is pinned by the
    // table above.
    for (double seconds : {0.2, 30.0, 89.5, 5341.0})
        EXPECT_EQ(VaultError::rateLimited(seconds).errorDescription(),
                  "Too many requests. Try again " + APIError::waitDescription(seconds) + ".");
}

TEST(VaultErrorEquality, ComparesCaseAndPayload) {
    EXPECT_EQ(VaultError(Code::notFound), VaultError(Code::notFound));
    EXPECT_NE(VaultError(Code::notFound), VaultError(Code::locked));
    EXPECT_EQ(VaultError::rateLimited(30), VaultError::rateLimited(30));
    // The seconds are compared unrounded: 30 and 30.5 differ even though their whole seconds
    // agree.
    EXPECT_NE(VaultError::rateLimited(30), VaultError::rateLimited(30.5));
    // A payload of zero, like the empty text below, must still not equal a case that carries none.
    EXPECT_NE(VaultError::rateLimited(0), VaultError(Code::notLoggedIn));
    EXPECT_EQ(VaultError::emailConfirmedSignInFailed("a"), VaultError::emailConfirmedSignInFailed("a"));
    EXPECT_NE(VaultError::emailConfirmedSignInFailed("a"), VaultError::emailConfirmedSignInFailed("A"));
    EXPECT_NE(VaultError::emailConfirmedSignInFailed(""), VaultError(Code::locked));
}

TEST(PendingVerification, SecondsUntilResendRoundsStartedSecondsUp) {
    // A fixed instant in UTC, passed on as the current time, keeps the result independent of the
    // machine's clock and time zone.
    const QDateTime resend = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, QTimeZone::utc());
    const PendingVerification pending{"a@example.com", resend, resend.addSecs(3600), true};
    // A started second counts in full, so 60'500 ms gives 61 and 1 ms gives 1. From the resend
    // time on the result stays 0: 90 seconds past it gives 0, not -90.
    const std::pair<qint64, qint64> cases[] = {
        // milliseconds before resendAvailableAt, expected seconds
        {60'000, 60}, {60'500, 61}, {200, 1}, {1, 1}, {0, 0}, {-1, 0}, {-90'000, 0},
    };
    for (const auto& [before, seconds] : cases)
        EXPECT_EQ(pending.secondsUntilResend(resend.addMSecs(-before)), seconds) << before;
}

TEST(SyncResult, ComparesFieldByField) {
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(SyncResult{}, (SyncResult{0, {}}));
    // This line and the next change one field each, so an equality that skipped either field would
    // fail.
    EXPECT_NE((SyncResult{1, {}}), SyncResult{});
    EXPECT_NE((SyncResult{0, {"x"}}), SyncResult{});
}
