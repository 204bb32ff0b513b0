/*
 * Serves paged sync reads and revision-checked writes of items, folders and vaults. A put or
 * delete resolves the session, checks the id and body, compares the client's base revision with
 * the stored row, then saves under a new account revision in one transaction. Sync reports a
 * revision with each page, from which the client asks for the next. The router runs handlers under
 * its state lock, so no other handler can change a row between the check and the save.
 */
#include "devserver/auth/Sessions.h"
#include "devserver/core/Crypto.h"
#include "devserver/core/JsonInput.h"
#include "devserver/http/HttpError.h"
#include "devserver/http/HttpRequest.h"
#include "devserver/routes/Routes.h"
#include "devserver/server/Router.h"
#include "devserver/server/ServerState.h"
#include "devserver/store/Accounts.h"
#include "devserver/store/Rows.h"
#include "devserver/store/SyncPage.h"

#include <charconv>

namespace devserver {

namespace {

constexpr std::int64_t maxPageRows = 1000;

// The whole text must parse: "12" gives 12, while "12x", "-1", an empty value and a number too
// large for 64 bits are each a 400. The fallback serves only an absent parameter.
std::int64_t queryNumber(const HttpRequest& request, const char* name, std::int64_t fallback) {
    const std::optional<std::string> given = request.queryValue(name);
    if (!given)
        return fallback;
    const std::string& text = *given;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0)
        throw badRequest(std::string("\"") + name + "\" must be a whole number of 0 or more.");
    return value;
}

std::string checkedId(Call& call) {
    const std::string id = call.param(0);
    if (!Crypto::isLowerUUID(id))
        throw badRequest("Invalid id: ids are lower-case UUIDs.");
    return id;
}

// With no stored row, "current" is sent as JSON null, which tells a missing row from a changed
// one.
HttpError conflict(const std::optional<Row>& current) {
    return HttpError(409, "conflict", "The row was changed on another device.",
                     {{"current", current ? Rows::toJson(*current) : nullptr}});
}

std::int64_t rowBytes(const Row& row) {
    return std::int64_t(row.data.value_or("").size() + row.protectedKey.value_or("").size());
}

nlohmann::json putRow(Call& call, const std::string& kind) {
    ServerState& state = call.state;
    const Session session = Sessions::require(call);
    const std::string id = checkedId(call);
    const nlohmann::json body = call.body();

    Row row;
    row.kind = kind;
    row.id = id;
    row.data = Input::nonEmptyText(body, "data");
    const auto base = Input::optionalInteger(body, "baseRevision");
    const auto vaultId = Input::optionalText(body, "vaultId");
    const auto protectedKey = Input::optionalText(body, "protectedKey");
    // A vault must carry its own key, and its vaultId is ignored. For the other kinds a missing
    // vaultId and "default" both leave row.vaultId unset, and a protectedKey in the body is not
    // stored.
    if (kind == "vault") {
        if (!protectedKey || protectedKey->empty())
            throw badRequest("\"protectedKey\" is required for a vault.");
        row.protectedKey = protectedKey;
    } else if (vaultId && *vaultId != "default") {
        if (!Crypto::isLowerUUID(*vaultId))
            throw badRequest("Invalid vault id: ids are lower-case UUIDs.");
        if (!Rows::isLiveVault(state.db, session.accountId, *vaultId))
            throw HttpError(404, "vault_not_found", "That vault does not exist.");
        row.vaultId = vaultId;
    }
    if (rowBytes(row) > state.limits.rowBytes)
        throw HttpError(413, "row_too_large",
                        "A row may hold at most " + std::to_string(state.limits.rowBytes) + " bytes.");

    const auto existing = Rows::find(state.db, session.accountId, kind, id);
    if (existing && existing->deleted)
        throw conflict(existing); // a deleted row is never brought back
    // An update must name the stored revision and a new row must name none. With revision 7
    // stored, base 7 passes while 6 or no base is a 409; any base for an unknown id is a 409 too.
    if (existing ? (!base || *base != existing->revision) : base.has_value())
        throw conflict(existing);
    // Leaving out vaultId also counts as a move when the stored row is in a named vault.
    if (existing && existing->vaultId != row.vaultId)
        throw badRequest("Items and folders cannot move to another vault.");
    // The bytes of the version being replaced are taken off first: with 900 used, an old row of
    // 300 and a new one of 350, 950 is compared with the limit.
    const std::int64_t used =
        Rows::usedBytes(state.db, session.accountId) - (existing ? rowBytes(*existing) : 0);
    if (used + rowBytes(row) > state.limits.accountBytes)
        throw HttpError(413, "quota_exceeded", "The account's storage is full.");

    Transaction tx(state.db);
    row.revision = Accounts::nextRevision(state.db, session.accountId);
    row.updatedAt = state.clock.nowIso();
    Rows::save(state.db, session.accountId, row);
    tx.commit();
    return {{"revision", row.revision}};
}

nlohmann::json deleteRow(Call& call, const std::string& kind) {
    ServerState& state = call.state;
    const Session session = Sessions::require(call);
    const std::string id = checkedId(call);
    const auto base = Input::optionalInteger(call.body(true), "baseRevision");

    auto existing = Rows::find(state.db, session.accountId, kind, id);
    if (!existing)
        throw notFound("There is no such row.");
    // The base is optional here. When given, it is compared before the deleted check, so a stale
    // client gets the current row in a 409 even if that row is deleted.
    if (base && *base != existing->revision)
        throw conflict(existing);
    if (existing->deleted)
        throw notFound("The row is already deleted.");

    Transaction tx(state.db);
    const std::string now = state.clock.nowIso();
    existing->revision = Accounts::nextRevision(state.db, session.accountId);
    existing->deleted = true;
    existing->data.reset();
    existing->protectedKey.reset();
    existing->updatedAt = now;
    Rows::save(state.db, session.accountId, *existing);
    if (kind == "vault")
        Rows::deleteVaultContents(state.db, session.accountId, id, now);
    // Read after the vault's contents are dealt with, so the reply covers any revision given out
    // in this transaction.
    const std::int64_t revision = Accounts::currentRevision(state.db, session.accountId);
    tx.commit();
    return {{"revision", revision}};
}

} // namespace

void addRowRoutes(Router& router) {
    router.getText("/api/v1/sync", [](Call& call) {
        const Session session = Sessions::require(call);
        const std::int64_t since = queryNumber(call.request, "since", 0);
        // A limit of 5000 becomes 1000, and one of 0 is refused below.
        const std::int64_t limit = std::min(queryNumber(call.request, "limit", 500), maxPageRows);
        if (limit < 1)
            throw badRequest("\"limit\" must be at least 1.");
        std::vector<Row> rows = Rows::since(call.state.db, session.accountId, since, limit);
        // More rows than the limit means another page. With limit 2 and revisions 5, 6 and 7
        // returned, 7 is cut and 6 is reported, so a call with since=6 carries on from there. A
        // limit of at least 1 keeps rows.back() valid.
        const bool hasMore = std::int64_t(rows.size()) > limit;
        if (hasMore)
            rows.resize(std::size_t(limit));
        const std::int64_t revision =
            hasMore ? rows.back().revision : Accounts::currentRevision(call.state.db, session.accountId);
        return syncPageText(rows, hasMore, revision);
    });

    // The handlers outlive the loop, so each captures its own copy of kind.
    for (const std::string kind : {"item", "folder", "vault"}) {
        const std::string pattern = "/api/v1/" + kind + "s/*";
        router.put(pattern, [kind](Call& call) { return putRow(call, kind); });
        router.del(pattern, [kind](Call& call) { return deleteRow(call, kind); });
    }
}

} // namespace devserver
