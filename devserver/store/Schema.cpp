/*
 * Lays out the data file's tables, adds the columns an older file lacks and hands back the server
 * secret kept in the meta table. Each step allows for what is already there, so a second run on a
 * prepared file changes nothing. The order counts: tables first, then missing columns with their
 * starting values, then the triggers that keep accounts.used_bytes current, and the secret last.
 */
#include "devserver/store/Schema.h"

#include "devserver/core/Crypto.h"
#include "devserver/store/Database.h"

namespace devserver {

namespace {

// SQLite's ADD COLUMN has no IF NOT EXISTS and fails on a column that is there, so both column
// upgrades ask here first.
bool hasAccountColumn(Database& db, const std::string& name) {
    Statement columns(db, "SELECT 1 FROM pragma_table_info('accounts') WHERE name = ?");
    columns.bind(1, name);
    return columns.step();
}

// A data file from before the running total gets the column, filled in once from its rows.
void addUsedBytes(Database& db) {
    if (hasAccountColumn(db, "used_bytes"))
        return;
    // The column and its fill belong in one transaction: a column left without its totals would
    // make the next start return above, and the sums would stay at 0.
    Transaction tx(db);
    db.exec("ALTER TABLE accounts ADD COLUMN used_bytes INTEGER NOT NULL DEFAULT 0");
    // LENGTH of a text counts characters; the cast to BLOB makes it count bytes, so "é" in UTF-8
    // is 2, not 1. The outer COALESCE serves an account without live rows, whose SUM is NULL and
    // would break NOT NULL.
    db.exec(
        "UPDATE accounts SET used_bytes = (SELECT COALESCE(SUM(LENGTH(CAST(COALESCE(data, '') AS BLOB)) + "
        "LENGTH(CAST(COALESCE(protected_key, '') AS BLOB))), 0) FROM rows "
        "WHERE rows.account_id = accounts.id AND rows.deleted = 0)");
    tx.commit();
}

} // namespace

std::string prepareSchema(Database& db) {
    // IF NOT EXISTS leaves an existing table as it is, so a column added to one of these
    // statements reaches only new files; older ones need an ALTER TABLE step below.
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS accounts (
    id TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    auth_salt TEXT NOT NULL,
    auth_hash TEXT NOT NULL,
    salt TEXT NOT NULL,
    kdf TEXT NOT NULL,
    protected_vault_key TEXT NOT NULL,
    two_factor INTEGER NOT NULL DEFAULT 0,
    totp_secret TEXT,
    totp_pending TEXT,
    email_verified INTEGER NOT NULL,
    created_at TEXT NOT NULL,
    revision INTEGER NOT NULL DEFAULT 0,
    used_bytes INTEGER NOT NULL DEFAULT 0,
    totp_used_step INTEGER NOT NULL DEFAULT -1);
CREATE TABLE IF NOT EXISTS sessions (
    id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    token_hash TEXT NOT NULL UNIQUE,
    kind TEXT NOT NULL,
    device_name TEXT NOT NULL DEFAULT '',
    device_type TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL,
    last_seen_at TEXT NOT NULL,
    expires_ms INTEGER);
CREATE TABLE IF NOT EXISTS rows (
    account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    id TEXT NOT NULL,
    revision INTEGER NOT NULL,
    deleted INTEGER NOT NULL DEFAULT 0,
    data TEXT,
    vault_id TEXT,
    protected_key TEXT,
    updated_at TEXT NOT NULL,
    PRIMARY KEY (account_id, kind, id));
CREATE INDEX IF NOT EXISTS rows_by_revision ON rows (account_id, revision);
CREATE TABLE IF NOT EXISTS recovery_codes (
    account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    code_hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS email_codes (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    code_hash TEXT NOT NULL,
    expires_ms INTEGER NOT NULL,
    tries INTEGER NOT NULL DEFAULT 0,
    resend_after_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS agents (
    id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    permission TEXT NOT NULL,
    expires_at TEXT,
    vault_ids TEXT NOT NULL,
    created_at TEXT NOT NULL,
    last_used_at TEXT,
    revoked INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS invites (code TEXT PRIMARY KEY, used_by TEXT);
)sql");
    // The triggers below only apply differences, so the total must be right before one fires.
    // Changing a row from 100 bytes to 40 takes off 100 and adds 40; tombstoning it takes off 100
    // and adds 0. INSERT OR REPLACE would skip the delete trigger unless recursive_triggers is on,
    // leaving the replaced row's bytes counted.
    addUsedBytes(db);
    // The last 30-second step a one-time code of the account was accepted for.
    if (!hasAccountColumn(db, "totp_used_step"))
        db.exec("ALTER TABLE accounts ADD COLUMN totp_used_step INTEGER NOT NULL DEFAULT -1");
    // accounts.used_bytes: the bytes of data and protected keys of the account's live rows, kept by
    // every change of a row, so a write need not add up the whole account.
    db.exec(R"sql(
CREATE TRIGGER IF NOT EXISTS rows_used_insert AFTER INSERT ON rows BEGIN
    UPDATE accounts SET used_bytes = used_bytes + (CASE WHEN NEW.deleted THEN 0 ELSE
        LENGTH(CAST(COALESCE(NEW.data, '') AS BLOB)) + LENGTH(CAST(COALESCE(NEW.protected_key, '') AS BLOB))
        END) WHERE id = NEW.account_id;
END;
CREATE TRIGGER IF NOT EXISTS rows_used_delete AFTER DELETE ON rows BEGIN
    UPDATE accounts SET used_bytes = used_bytes - (CASE WHEN OLD.deleted THEN 0 ELSE
        LENGTH(CAST(COALESCE(OLD.data, '') AS BLOB)) + LENGTH(CAST(COALESCE(OLD.protected_key, '') AS BLOB))
        END) WHERE id = OLD.account_id;
END;
CREATE TRIGGER IF NOT EXISTS rows_used_update AFTER UPDATE ON rows BEGIN
    UPDATE accounts SET used_bytes = used_bytes - (CASE WHEN OLD.deleted THEN 0 ELSE
        LENGTH(CAST(COALESCE(OLD.data, '') AS BLOB)) + LENGTH(CAST(COALESCE(OLD.protected_key, '') AS BLOB))
        END) WHERE id = OLD.account_id;
    UPDATE accounts SET used_bytes = used_bytes + (CASE WHEN NEW.deleted THEN 0 ELSE
        LENGTH(CAST(COALESCE(NEW.data, '') AS BLOB)) + LENGTH(CAST(COALESCE(NEW.protected_key, '') AS BLOB))
        END) WHERE id = NEW.account_id;
END;
)sql");
    Statement read(db, "SELECT value FROM meta WHERE key = 'server_secret'");
    if (read.step())
        return *Crypto::fromBase64url(read.text(0));
    // The raw bytes are returned but stored as base64url, since the value column is text; later
    // runs decode them to the same secret.
    const std::string secret = Crypto::randomBytes(32);
    Statement(db, "INSERT INTO meta (key, value) VALUES ('server_secret', ?)")
        .bind(1, Crypto::base64url(secret))
        .run();
    return secret;
}

} // namespace devserver
