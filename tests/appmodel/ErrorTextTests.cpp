/*
 * Checks how a caught failure becomes a text for the user and how its kind is recognised. Failures
 * travel as exception pointers, so the cases include ones that hold no exception class or nothing
 * at all. A failure with no text of its own gets one general sentence, and technical wording is
 * not passed on.
 */
#include "App/model/ErrorText.h"
#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/VaultError.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace quiventra;

namespace {

const QString general = QStringLiteral("Something went wrong. Please try again.");

} // namespace

TEST(ErrorText, AnErrorWithoutItsOwnTextGetsTheGeneralOne) {
    // The text of the runtime_error must not reach the user. An empty text counts as none, and the
    // thrown int and the null pointer must be handled without a crash.
    const struct {
        const char* name;
        std::exception_ptr error;
        QString message;
        bool changedElsewhere;
    } cases[] = {
        {"own text", std::make_exception_ptr(VaultError(VaultError::Code::notFound)),
         "That item no longer exists.", false},
        {"changed elsewhere", std::make_exception_ptr(VaultError(VaultError::Code::changedElsewhere)),
         VaultError(VaultError::Code::changedElsewhere).errorDescription(), true},
        {"empty own text", std::make_exception_ptr(LocalizedError(QString())), general, false},
        {"standard error", std::make_exception_ptr(std::runtime_error("disk on fire")), general, false},
        {"not an exception", std::make_exception_ptr(42), general, false},
        {"nothing thrown", nullptr, general, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorText::message(c.error), c.message);
        EXPECT_EQ(ErrorText::isChangedElsewhere(c.error), c.changedElsewhere);
    }
    // The same rules hold when the exception object is passed directly instead of a pointer to it.
    EXPECT_EQ(ErrorText::message(VaultError(VaultError::Code::locked)), "The vault is locked.");
    EXPECT_EQ(ErrorText::message(std::runtime_error("disk on fire")), general);
}

TEST(ErrorText, AFailureIsClassifiedByItsTypeOrABaseOfIt) {
    const std::exception_ptr limited = std::make_exception_ptr(VaultError::rateLimited(30));
    const std::optional<VaultError> asVault = ErrorText::failureAs<VaultError>(limited);
    ASSERT_TRUE(asVault);
    EXPECT_EQ(asVault->code(), VaultError::Code::rateLimited);
    // VaultError derives from LocalizedError, so asking for the base matches too. The result is a
    // copy cut down to the base, and the text must survive that.
    const std::optional<LocalizedError> asBase = ErrorText::failureAs<LocalizedError>(limited);
    ASSERT_TRUE(asBase);
    EXPECT_EQ(asBase->errorDescription(), asVault->errorDescription());
    // APIError is neither the thrown type nor a base of it, so there is no match; a null pointer
    // matches nothing either.
    EXPECT_FALSE(ErrorText::failureAs<APIError>(limited));
    EXPECT_FALSE(ErrorText::failureAs<VaultError>(nullptr));
}
