// Feeds arbitrary key texts to the one-time code parser: it must either throw its own error or give
// settings that compute a code and write a link that reads back to the same settings' core fields.
#include "QuiventraKit/tools/TOTP.h"
#include "QuiventraKit/tools/TOTPError.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::optional<OTPAuth> auth;
    try {
        auth = TOTP::parse(text);
    } catch (const TOTPError&) {
        return 0;
    }
    const TOTPCode code = TOTP::code(*auth, 1'700'000'000);
    if (code.code.size() != auth->digits || code.secondsRemaining < 1 || code.secondsRemaining > auth->period)
        std::abort();
    const OTPAuth again = TOTP::parse(TOTP::uri(*auth));
    if (again.secret.view() != auth->secret.view() || again.algorithm != auth->algorithm ||
        again.digits != auth->digits || again.period != auth->period)
        std::abort();
    return 0;
}
