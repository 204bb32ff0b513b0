/*
 * Registers the routes for health, registration policy, prelogin, sign-up, the caller's account,
 * password change and deletion. Handlers that take a body read its fields through Input, throw to
 * refuse a request and return the reply as JSON. Password change and deletion ask for the current
 * auth key on top of the session. The helpers above the routes check the key derivation settings,
 * the e-mail address and the invite code.
 */
#include "devserver/auth/EmailVerification.h"
#include "devserver/auth/Sessions.h"
#include "devserver/core/Crypto.h"
#include "devserver/core/JsonInput.h"
#include "devserver/http/HttpError.h"
#include "devserver/routes/Routes.h"
#include "devserver/server/Router.h"
#include "devserver/server/ServerState.h"
#include "devserver/store/Accounts.h"
#include "devserver/store/Invites.h"

namespace devserver {

namespace {

// Given by prelogin for an address that has no account.
const nlohmann::json defaultKdf = {{"alg", "argon2id13"}, {"opslimit", 3}, {"memlimit", 67108864}};

// The result is built from the three fields read here, so anything else the client puts in the
// object is left out. A limit of 0 is refused like a negative one.
nlohmann::json readKdf(const nlohmann::json& body, const char* key) {
    const nlohmann::json& kdf = Input::object(body, key);
    const std::string alg = Input::nonEmptyText(kdf, "alg");
    const std::int64_t ops = Input::integer(kdf, "opslimit");
    const std::int64_t mem = Input::integer(kdf, "memlimit");
    if (ops <= 0 || mem <= 0)
        throw badRequest(std::string("\"") + key + "\" must have positive limits.");
    return {{"alg", alg}, {"opslimit", ops}, {"memlimit", mem}};
}

// Whether the text holds a control character: C0, DEL or C1 (U+0080 to U+009F, in UTF-8 C2 80 to C2 9F).
bool holdsControlCharacter(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // U+0085 is C2 85, and 0x85 & 0xE0 is 0x80, so it matches. U+00A0 is C2 A0, where the mask
        // leaves 0xA0, so it passes. The length test keeps a C2 at the very end from being paired
        // with a byte past the text.
        const bool c1 =
            byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if (byte < 0x20 || byte == 0x7F || c1)
            return true;
    }
    return false;
}

// Checks and returns the normalized form, so the length limit, counted in bytes, applies to what
// is stored.
std::string validEmail(const nlohmann::json& body) {
    const std::string email = Accounts::normalizedEmail(Input::text(body, "email"));
    const auto at = email.find('@');
    // Empty text has no '@' and is refused by the first test, before back(), which needs a
    // non-empty string.
    if (at == std::string::npos || at == 0 || email.back() == '@' || email.size() > 254 ||
        holdsControlCharacter(email))
        throw badRequest("\"email\" is not an e-mail address.");
    return email;
}

// Open registration ignores invite codes; invite and closed registration accept an unused code.
std::optional<std::string> checkRegistration(ServerState& state, const std::optional<std::string>& invite) {
    const Registration mode = state.options.registration;
    if (mode == Registration::open)
        return std::nullopt;
    // A missing code is treated as an empty one.
    const std::string code = normalizedInviteCode(invite.value_or(""));
    if (code.empty()) {
        if (mode == Registration::closed)
            throw HttpError(403, "registration_closed", "This server is not accepting new accounts.");
        throw HttpError(403, "invite_required", "An invite code is required.");
    }
    // Only a check: the code goes back to the caller, which passes it to Accounts::create().
    if (!Invites::isUnused(state.db, code))
        throw HttpError(403, "invite_invalid", "The invite code is not valid.");
    return code;
}

} // namespace

void addAccountRoutes(Router& router) {
    router.get("/health", [](Call&) -> nlohmann::json { return {{"ok", true}, {"version", "0.1.0"}}; });

    router.get("/api/v1/accounts/policy", [](Call& call) -> nlohmann::json {
        return {{"registration", registrationName(call.state.options.registration)},
                {"emailVerification", call.state.options.verifyEmail}};
    });

    router.post("/api/v1/accounts/prelogin", [](Call& call) -> nlohmann::json {
        // Normalized before the lookup and the made-up salt alike, so spellings with the same
        // normal form get the same answer.
        const std::string email = Accounts::normalizedEmail(Input::text(call.body(), "email"));
        if (auto account = Accounts::byEmail(call.state.db, email))
            return {{"kdf", account->kdf}, {"salt", account->salt}};
        // Unknown address: a salt that is stable for the address and unguessable without the secret,
        // so the reply does not reveal whether the account exists.
        const std::string fake = Crypto::hmacSha256(call.state.secret, "prelogin:" + email).substr(0, 16);
        return {{"kdf", defaultKdf}, {"salt", Crypto::base64url(fake)}};
    });

    router.post("/api/v1/accounts/register", [](Call& call) -> nlohmann::json {
        ServerState& state = call.state;
        const nlohmann::json body = call.body();
        Account account;
        account.email = validEmail(body);
        const std::string authKey = Input::base64Text(body, "authKey");
        account.salt = Input::base64Text(body, "salt", 16);
        account.kdf = readKdf(body, "kdf");
        account.protectedVaultKey = Input::nonEmptyText(body, "protectedVaultKey");
        const auto invite = Input::optionalText(body, "inviteCode");
        // Comes before the invite check, so a taken address is answered with 409 even when the
        // invite code is bad too.
        if (Accounts::byEmail(state.db, account.email))
            throw HttpError(409, "email_taken", "An account with that e-mail address exists.");
        const auto usedInvite = checkRegistration(state, invite);

        account.id = Crypto::uuid();
        account.authSalt = Accounts::newAuthSalt();
        // The account gets a hash of the auth key under a salt made here, not the key itself. This
        // authSalt is separate from salt, which the client chose and prelogin hands back.
        account.authHash = Accounts::hashAuthKey(account.authSalt, authKey);
        // Without e-mail verification the account counts as confirmed from the start: no code is
        // sent, and the reply has both "required" and "emailSent" false.
        account.emailVerified = !state.options.verifyEmail;
        account.createdAt = state.clock.nowIso();
        Accounts::create(state.db, account, usedInvite);
        if (!account.emailVerified)
            EmailVerification::sendCode(state, account);
        call.status = 201;
        return {{"accountId", account.id},
                {"emailVerification",
                 {{"required", !account.emailVerified}, {"emailSent", !account.emailVerified}}}};
    });

    router.get("/api/v1/accounts/me", [](Call& call) -> nlohmann::json {
        return {{"account", Accounts::toJson(Sessions::requireAccount(call).account)}};
    });

    router.post("/api/v1/accounts/change-password", [](Call& call) -> nlohmann::json {
        const auto [session, account] = Sessions::requireAccount(call);
        const nlohmann::json body = call.body();
        const std::string current = Input::text(body, "currentAuthKey");
        // Starting from a copy keeps the fields that this request doesn't set, such as the id and
        // the address, while account still holds the old salt and hash for the check below.
        Account changed = account;
        const std::string newKey = Input::base64Text(body, "newAuthKey");
        changed.salt = Input::base64Text(body, "newSalt", 16);
        changed.kdf = readKdf(body, "newKdf");
        changed.protectedVaultKey = Input::nonEmptyText(body, "newProtectedVaultKey");
        // The new values have been read by now, so a malformed one is reported ahead of a wrong
        // current key.
        if (!Accounts::authKeyMatches(account, current))
            throw invalidPassword();
        changed.authSalt = Accounts::newAuthSalt();
        changed.authHash = Accounts::hashAuthKey(changed.authSalt, newKey);
        // The caller's session stays; every other device and pending confirmation is signed out.
        Accounts::changePassword(call.state.db, changed, session.id);
        return nlohmann::json::object();
    });

    router.post("/api/v1/accounts/delete", [](Call& call) -> nlohmann::json {
        const Account account = Sessions::requireAccount(call).account;
        const std::string authKey = Input::text(call.body(), "authKey");
        // A session alone isn't enough to delete the account; the caller must also present its
        // auth key.
        if (!Accounts::authKeyMatches(account, authKey))
            throw invalidPassword();
        Accounts::remove(call.state.db, account.id);
        return nlohmann::json::object();
    });
}

} // namespace devserver
