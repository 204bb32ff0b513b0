#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

// Reading request bodies field by field: a missing required key or a value of the wrong JSON kind
// is a 400 "bad_request" naming the key, raised before anything is stored.
namespace devserver::Input {

nlohmann::json parseObject(const std::string& body, bool emptyIsObject = false);
std::string text(const nlohmann::json& body, const char* key);
std::string nonEmptyText(const nlohmann::json& body, const char* key);
std::optional<std::string> optionalText(const nlohmann::json& body, const char* key);
std::optional<std::int64_t> optionalInteger(const nlohmann::json& body, const char* key);
std::optional<bool> optionalBoolean(const nlohmann::json& body, const char* key);
std::int64_t integer(const nlohmann::json& body, const char* key);
const nlohmann::json& object(const nlohmann::json& body, const char* key);

// URL-safe base64 without padding, decoding to exactly `bytes` bytes (any length when 0).
std::string base64Text(const nlohmann::json& body, const char* key, std::size_t bytes = 0);

} // namespace devserver::Input
