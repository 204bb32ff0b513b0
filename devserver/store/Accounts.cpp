/*
 * Reads and writes account records and computes the keyed hashes kept for authentication keys and
 * short secrets. Lookups by address and by id share one column list and one reader, so they fill
 * an Account alike. create and changePassword can touch a second table, so each runs in a
 * transaction of its own and cannot be called inside another, as SQLite does not nest BEGIN.
 */
#include "devserver/store/Accounts.h"

#include "devserver/core/Crypto.h"
#include "devserver/store/Database.h"
#include "devserver/store/Invites.h"

#include <algorithm>
#include <cctype>

namespace devserver::Accounts {

namespace {

// read takes these by position, so a change of order here needs the same change there.
constexpr const char* columns =
    "id, email, auth_salt, auth_hash, salt, kdf, protected_vault_key, two_factor, "
    "totp_secret, totp_pending, email_verified, created_at";

Account read(const Statement& s) {
    Account a;
    a.id = s.text(0);
    a.email = s.text(1);
    a.authSalt = s.text(2);
    a.authHash = s.text(3);
    a.salt = s.text(4);
    // Stored as JSON text; parse throws when the column does not hold valid JSON.
    a.kdf = nlohmann::json::parse(s.text(5));
    a.protectedVaultKey = s.text(6);
    a.twoFactor = s.integer(7) != 0;
    a.totpSecret = s.optionalText(8);
    a.totpPending = s.optionalText(9);
    a.emailVerified = s.integer(10) != 0;
    a.createdAt = s.text(11);
    return a;
}

// A placeholder cannot stand for a column name, so the name is pasted into the SQL. It must stay a
// literal from this code, as in byEmail and byId; the value is bound.
std::optional<Account> byColumn(Database& db, const char* column, const std::string& value) {
    const std::string sql = std::string("SELECT ") + columns + " FROM accounts WHERE " + column + " = ?";
    Statement s(db, sql.c_str());
    s.bind(1, value);
    if (!s.step())
        return std::nullopt;
    return read(s);
}

} // namespace

std::string normalizedEmail(const std::string& email) {
    const auto begin =
        std::find_if_not(email.begin(), email.end(), [](unsigned char c) { return std::isspace(c); });
    const auto end =
        std::find_if_not(email.rbegin(), email.rend(), [](unsigned char c) { return std::isspace(c); });
    // With nothing but spaces, begin stands at the end of the text and end.base() at its start;
    // the test avoids building a string from that reversed range.
    std::string out = begin < end.base() ? std::string(begin, end.base()) : std::string();
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::optional<Account> byEmail(Database& db, const std::string& email) {
    return byColumn(db, "email", normalizedEmail(email));
}

std::optional<Account> byId(Database& db, const std::string& id) {
    return byColumn(db, "id", id);
}

// The authentication salt and hash and the TOTP secrets are left out; keep them out when adding
// fields.
nlohmann::json toJson(const Account& a) {
    return {{"id", a.id},
            {"email", a.email},
            {"kdf", a.kdf},
            {"salt", a.salt},
            {"protectedVaultKey", a.protectedVaultKey},
            {"twoFactorEnabled", a.twoFactor},
            {"createdAt", a.createdAt}};
}

// The address is stored as given while byEmail searches for the normalised form, so pass it in
// normalised. An exception from either write leaves tx uncommitted, and its destructor rolls back.
void create(Database& db, const Account& a, const std::optional<std::string>& invite) {
    Transaction tx(db);
    Statement s(db, "INSERT INTO accounts (id, email, auth_salt, auth_hash, salt, kdf, protected_vault_key, "
                    "email_verified, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, a.id).bind(2, a.email).bind(3, a.authSalt).bind(4, a.authHash);
    s.bind(5, a.salt).bind(6, a.kdf.dump()).bind(7, a.protectedVaultKey);
    s.bind(8, std::int64_t(a.emailVerified)).bind(9, a.createdAt).run();
    if (invite)
        Invites::markUsed(db, *invite, a.id);
    tx.commit();
}

// Only the password fields and the id are read from `a`, so changes to its other fields are not
// stored. A kept id that matches no session ends them all.
void changePassword(Database& db, const Account& a, const std::string& keptSessionId) {
    Transaction tx(db);
    Statement s(db, "UPDATE accounts SET auth_salt = ?, auth_hash = ?, salt = ?, kdf = ?, "
                    "protected_vault_key = ? WHERE id = ?");
    s.bind(1, a.authSalt).bind(2, a.authHash).bind(3, a.salt);
    s.bind(4, a.kdf.dump()).bind(5, a.protectedVaultKey).bind(6, a.id).run();
    Statement(db, "DELETE FROM sessions WHERE account_id = ? AND id <> ?")
        .bind(1, a.id)
        .bind(2, keptSessionId)
        .run();
    tx.commit();
}

// An unknown id deletes nothing and raises no error.
void remove(Database& db, const std::string& accountId) {
    Statement(db, "DELETE FROM accounts WHERE id = ?").bind(1, accountId).run();
}

std::string newAuthSalt() {
    return Crypto::base64url(Crypto::randomBytes(32));
}

// The decoded salt is the HMAC key, so authSalt must be valid base64url: the decoding result is
// used without a test. Changing the "auth-key:" label would make every stored hash stop matching.
std::string hashAuthKey(const std::string& authSalt, const std::string& authKey) {
    return Crypto::base64url(Crypto::hmacSha256(*Crypto::fromBase64url(authSalt), "auth-key:" + authKey));
}

bool authKeyMatches(const Account& account, const std::string& authKey) {
    return Crypto::equal(hashAuthKey(account.authSalt, authKey), account.authHash);
}

// The id is part of the hashed text, so one code gives different hashes for two accounts: code
// 123456 of account a1 is hashed as "secret:a1:123456".
std::string hashAccountSecret(const std::string& serverSecret, const Account& account,
                              const std::string& secret) {
    return Crypto::base64url(Crypto::hmacSha256(serverSecret, "secret:" + account.id + ":" + secret));
}

// Raising and reading are two statements, so no other writer may come between them. A counter at 7
// gives 8; an unknown account gives 0.
std::int64_t nextRevision(Database& db, const std::string& accountId) {
    Statement(db, "UPDATE accounts SET revision = revision + 1 WHERE id = ?").bind(1, accountId).run();
    return currentRevision(db, accountId);
}

std::int64_t currentRevision(Database& db, const std::string& accountId) {
    Statement s(db, "SELECT revision FROM accounts WHERE id = ?");
    s.bind(1, accountId);
    return s.step() ? s.integer(0) : 0;
}

} // namespace devserver::Accounts
