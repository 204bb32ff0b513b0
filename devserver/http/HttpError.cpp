/*
 * Builds the JSON error bodies: one function nests a code and message under "error", the other
 * picks both from the status of a request refused early.
 */
#include "devserver/http/HttpError.h"

namespace devserver {

nlohmann::json errorBody(const std::string& code, const std::string& message) {
    return {{"error", {{"code", code}, {"message", message}}}};
}

nlohmann::json refusalBody(int status) {
    switch (status) {
    case 400:
        return errorBody("bad_request", "The request could not be read.");
    case 404:
        return errorBody("not_found", "No such endpoint.");
    case 413:
        return errorBody("payload_too_large", "The request body is too large.");
    case 414:
        return errorBody("uri_too_long", "The request target is too long.");
    case 415:
        return errorBody("unsupported_encoding",
                         "The request body is in an encoding the server does not read.");
    default:
        // A status without its own case still gets a distinct code: 431 gives "http_431".
        return errorBody("http_" + std::to_string(status), "The request was refused.");
    }
}

} // namespace devserver
