/*
 * Gives each error code a fixed text with static lifetime, so what() allocates nothing.
 */
#include "QuiventraKit/model/json/JSONCodingError.h"

namespace quiventra {

const char* JSONCodingError::what() const noexcept {
    switch (m_code) {
    case Code::invalidJSON:
        return "invalid JSON";
    case Code::notAnObject:
        return "JSON document is not an object";
    }
    // Reached only by a value outside the enum.
    return "JSON coding error";
}

} // namespace quiventra
