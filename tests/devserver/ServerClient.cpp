/*
 * Turns the tests' requests into HTTP calls and the replies into JSON. The account and row helpers
 * build a body and go through call, which serializes it for raw, and raw sends it through the
 * server process. Replies come back whatever their status, so that tests can examine refusals;
 * only signUp throws, since a test can't go on without a token. The client keeps just a reference
 * to the server, which must outlive it. The TOTP code at the end is computed locally, without
 * asking the server.
 */
#include "tests/devserver/ServerClient.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <cstdio>

namespace quiventra::test {

JsonReply ServerClient::raw(const std::string& method, const std::string& path, const std::string& body,
                            const std::string& token) const {
    const auto reply = server_.request(method, path, body, token);
    // With exceptions turned off, a reply that is not JSON, such as an empty one, becomes a
    // discarded value instead of ending the test by a throw.
    JsonReply out{reply.status, nlohmann::json::parse(reply.body, nullptr, false)};
    return out;
}

JsonReply ServerClient::call(const std::string& method, const std::string& path, const nlohmann::json& body,
                             const std::string& token) const {
    // A null body is sent as no body at all, not as the text "null"; a DELETE without a base
    // relies on this.
    return raw(method, path, body.is_null() ? std::string() : body.dump(), token);
}

std::string ServerClient::authKey(char fill) {
    // 43 characters carry 258 bits, two more than 32 bytes need, so the last one must end in two
    // zero bits. "A" stands for six zero bits, which fits whatever the fill is.
    return std::string(42, fill) + "A";
}

nlohmann::json ServerClient::registration(const std::string& email, const std::string& authKey) {
    return {{"email", email},
            {"authKey", authKey},
            {"salt", "AAECAwQFBgcICQoLDA0ODw"},
            {"kdf", {{"alg", "argon2id13"}, {"opslimit", 3}, {"memlimit", 67108864}}},
            {"protectedVaultKey", "v1.protected"}};
}

JsonReply ServerClient::registerAccount(const std::string& email, const std::string& authKey) const {
    return call("POST", "/api/v1/accounts/register", registration(email, authKey));
}

JsonReply ServerClient::login(const std::string& email, const std::string& authKey,
                              const nlohmann::json& extra) const {
    nlohmann::json body = {
        {"email", email}, {"authKey", authKey}, {"deviceName", "Test Mac"}, {"deviceType", "macos"}};
    // Merged last, so a test can replace the defaults above as well as add fields.
    if (extra.is_object())
        body.update(extra);
    return call("POST", "/api/v1/auth/login", body);
}

std::string ServerClient::signUp(const std::string& email, const std::string& authKey) const {
    const auto registered = registerAccount(email, authKey);
    if (registered.status != 201)
        throw std::runtime_error("register failed: " + registered.body.dump());
    const auto reply = login(email, authKey);
    if (reply.status != 200)
        throw std::runtime_error("login failed: " + reply.body.dump());
    return reply.body.at("token").get<std::string>();
}

JsonReply ServerClient::putRow(const std::string& token, const std::string& kind, const std::string& id,
                               const nlohmann::json& baseRevision, const std::string& data,
                               const nlohmann::json& extra) const {
    // A null baseRevision is sent as an explicit JSON null, which asks for a new row; extra may
    // override either field.
    nlohmann::json body = {{"data", data}, {"baseRevision", baseRevision}};
    if (kind == "vaults")
        body["protectedKey"] = "v1.key";
    if (extra.is_object())
        body.update(extra);
    return call("PUT", "/api/v1/" + kind + "/" + id, body, token);
}

JsonReply ServerClient::sync(const std::string& token, long long since, long long limit) const {
    return call("GET", "/api/v1/sync?since=" + std::to_string(since) + "&limit=" + std::to_string(limit),
                nullptr, token);
}

std::string errorCode(const JsonReply& reply) {
    return reply.body["error"].value("code", "");
}

std::string totpCode(const std::string& base32Secret, long long unixTime) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::string key;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : base32Secret) {
        // Each character adds 5 bits and a byte is taken off once 8 are waiting: "MZ" gives 01100
        // 11001, so 01100110 is the first byte and two bits stay behind. The secret must be
        // uppercase and unpadded, as other characters are not in the alphabet.
        buffer = (buffer << 5) | unsigned(alphabet.find(c));
        bits += 5;
        if (bits >= 8) {
            key += char((buffer >> (bits - 8)) & 0xff);
            bits -= 8;
        }
    }
    unsigned char counter[8];
    // All times within the same 30 seconds share a step, and the loop writes it with the highest
    // byte first: time 59 gives step 1, which is seven zero bytes and a 1.
    long long step = unixTime / 30;
    for (int i = 7; i >= 0; --i, step >>= 8)
        counter[i] = static_cast<unsigned char>(step & 0xff);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), int(key.size()), counter, sizeof counter, mac, &length);
    // The low four bits of the last of SHA-1's 20 bytes pick an offset from 0 to 15, so the four
    // bytes read from there end at index 18 at most. The 0x7f mask drops the top bit, leaving a
    // 31-bit number.
    const int offset = mac[19] & 0x0f;
    const unsigned value = ((mac[offset] & 0x7fu) << 24) | (unsigned(mac[offset + 1]) << 16) |
                           (unsigned(mac[offset + 2]) << 8) | unsigned(mac[offset + 3]);
    char text[8];
    // Zeros are kept in front, so 1234 becomes "001234".
    std::snprintf(text, sizeof text, "%06u", value % 1000000);
    return text;
}

long long unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace quiventra::test
