#include "QuiventraKit/api/EmailVerificationChallenge.h"

namespace quiventra {

bool EmailVerificationChallenge::isUsable() const {
    const QByteArray bytes = token.toUtf8();
    if (bytes.size() != 43)
        return false;
    for (const char c : bytes) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace quiventra
