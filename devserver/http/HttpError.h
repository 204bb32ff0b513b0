#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace devserver {

// A refused request: the status, the machine code and message of the error body, keys added
// beside "error" (such as "current" or "verification") and an optional Retry-After in seconds.
struct HttpError : std::runtime_error {
    HttpError(int status, std::string code, std::string message,
              nlohmann::json extra = nlohmann::json::object())
        : std::runtime_error(message), status(status), code(std::move(code)), message(std::move(message)),
          extra(std::move(extra)) {}

    int status;
    std::string code;
    std::string message;
    nlohmann::json extra;
    std::optional<std::int64_t> retryAfter;
};

inline HttpError badRequest(const std::string& message) {
    return HttpError(400, "bad_request", message);
}
inline HttpError unauthorized() {
    return HttpError(401, "unauthorized",
                     "Email or authentication key is not correct, or the session has ended.");
}
inline HttpError invalidPassword() {
    return HttpError(403, "invalid_password", "The authentication key is not correct.");
}
inline HttpError rateLimited(std::int64_t retryAfterSeconds) {
    HttpError error(429, "rate_limited", "Too many sign-in attempts.");
    error.retryAfter = retryAfterSeconds;
    return error;
}
inline HttpError notFound(const std::string& message) {
    return HttpError(404, "not_found", message);
}

// The error body every refusal carries.
nlohmann::json errorBody(const std::string& code, const std::string& message);
// The error body of a request refused before any route saw it: unreadable, too large, with a body
// in an encoding the server does not decode, or for no route.
nlohmann::json refusalBody(int status);

} // namespace devserver
