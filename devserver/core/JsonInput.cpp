/*
 * Parses request bodies and reads typed fields from them, turning each mismatch into a 400 error.
 * parseObject() comes first and guarantees an object; the field readers then work on that object.
 * The optional readers do the type checks, and the required ones call them and refuse an absent
 * value.
 */
#include "devserver/core/JsonInput.h"

#include "devserver/core/Crypto.h"
#include "devserver/http/HttpError.h"

namespace devserver {

namespace Input {

nlohmann::json parseObject(const std::string& body, bool emptyIsObject) {
    // An empty body passes only where the caller allows it; otherwise it goes on to the parser and
    // fails as invalid JSON.
    if (body.empty() && emptyIsObject)
        return nlohmann::json::object();
    // With exceptions turned off, a syntax error comes back as a discarded value, which can then
    // be answered with a 400.
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded())
        throw badRequest("The request body is not valid JSON.");
    if (!parsed.is_object())
        throw badRequest("The request body must be a JSON object.");
    return parsed;
}

std::optional<std::string> optionalText(const nlohmann::json& body, const char* key) {
    const auto it = body.find(key);
    // An explicit null counts as absent, so the required readers refuse it too.
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw badRequest(std::string("\"") + key + "\" must be a string.");
    return it->get<std::string>();
}

std::string text(const nlohmann::json& body, const char* key) {
    auto value = optionalText(body, key);
    if (!value)
        throw badRequest(std::string("\"") + key + "\" is required.");
    return *value;
}

std::string nonEmptyText(const nlohmann::json& body, const char* key) {
    std::string value = text(body, key);
    if (value.empty())
        throw badRequest(std::string("\"") + key + "\" must not be empty.");
    return value;
}

std::optional<std::int64_t> optionalInteger(const nlohmann::json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    // The JSON type decides, not the value: 3 is accepted, 3.0 and "3" are not.
    if (!it->is_number_integer())
        throw badRequest(std::string("\"") + key + "\" must be an integer.");
    return it->get<std::int64_t>();
}

std::optional<bool> optionalBoolean(const nlohmann::json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_boolean())
        throw badRequest(std::string("\"") + key + "\" must be true or false.");
    return it->get<bool>();
}

std::int64_t integer(const nlohmann::json& body, const char* key) {
    auto value = optionalInteger(body, key);
    if (!value)
        throw badRequest(std::string("\"") + key + "\" is required.");
    return *value;
}

const nlohmann::json& object(const nlohmann::json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_object())
        throw badRequest(std::string("\"") + key + "\" must be an object.");
    // This refers into the body passed in, so the body must outlive the result.
    return *it;
}

std::string base64Text(const nlohmann::json& body, const char* key, std::size_t bytes) {
    std::string value = nonEmptyText(body, key);
    // Decoding serves only as a check; the caller gets the text as it was sent.
    const auto decoded = Crypto::fromBase64url(value);
    // A length of 0 turns the size check off. With 32, the text has to be 43 characters long.
    if (!decoded || (bytes && decoded->size() != bytes))
        throw badRequest(std::string("\"") + key + "\" must be URL-safe base64" +
                         (bytes ? " of " + std::to_string(bytes) + " bytes." : "."));
    return value;
}

} // namespace Input
} // namespace devserver
