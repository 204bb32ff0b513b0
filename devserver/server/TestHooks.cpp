/*
 * Turns JSON descriptions into canned replies and keeps them in a queue, beside a bounded log of
 * received requests. A script goes from fromJson through addScript into the queue; take hands out
 * the first one that matches a request, and scriptedReply builds the reply from it. The queue and
 * the log share one mutex, which each TestHooks method takes itself. dropConnection rewrites a
 * reply, so it has to run after whatever filled that reply.
 */
#include "devserver/server/TestHooks.h"

#include "devserver/core/Clock.h"
#include "devserver/core/JsonInput.h"
#include "devserver/http/HttpError.h"
#include "devserver/http/HttpReply.h"
#include "devserver/http/HttpRequest.h"

#include <cstdlib>

namespace devserver {

ScriptedReply ScriptedReply::fromJson(const nlohmann::json& spec) {
    ScriptedReply script;
    script.method = Input::optionalText(spec, "method");
    script.path = Input::optionalText(spec, "path").value_or("");
    // Read after "path", so the prefix wins when a spec gives both.
    if (auto prefix = Input::optionalText(spec, "pathPrefix")) {
        script.path = *prefix;
        script.prefix = true;
    }
    if (script.path.empty())
        throw badRequest("\"path\" or \"pathPrefix\" is required.");
    // Zero and negative counts are accepted: take never uses such a script up.
    script.times = int(Input::optionalInteger(spec, "times").value_or(1));
    const std::string mode = Input::optionalText(spec, "mode").value_or("reply");
    if (mode == "reply")
        script.mode = Mode::reply;
    else if (mode == "drop")
        script.mode = Mode::drop;
    else if (mode == "commitThenDrop")
        script.mode = Mode::commitThenDrop;
    else if (mode == "hangUp")
        script.mode = Mode::hangUp;
    else if (mode == "commitThenHangUp")
        script.mode = Mode::commitThenHangUp;
    else if (mode == "handle")
        script.mode = Mode::handle;
    else
        throw badRequest("\"mode\" must be reply, drop, commitThenDrop, hangUp, commitThenHangUp or handle.");
    script.status = int(Input::optionalInteger(spec, "status").value_or(200));
    if (script.status < 200 || script.status > 599)
        throw badRequest("\"status\" must be an HTTP status from 200 to 599.");
    // The value goes out as serialised JSON, so the string hi is sent with its quotes, as four
    // bytes. "bodyText" below sends it bare.
    if (const auto it = spec.find("body"); it != spec.end() && !it->is_null())
        script.body = it->dump();
    if (auto text = Input::optionalText(spec, "bodyText")) {
        script.body = *text;
        script.contentType = "text/plain";
    }
    // The last body field read wins: "bodyBytes" replaces "bodyText", which replaces "body". The
    // range is checked before the filler is allocated.
    if (auto bytes = Input::optionalInteger(spec, "bodyBytes")) {
        if (*bytes < 0 || *bytes > 64 * 1024 * 1024)
            throw badRequest("\"bodyBytes\" must be from 0 to 64 MiB.");
        script.body.assign(std::size_t(*bytes), 'x');
        script.contentType = "application/octet-stream";
    }
    // Comes after the body fields, so that an explicit type overrides the one they set.
    if (auto type = Input::optionalText(spec, "contentType"))
        script.contentType = *type;
    if (const auto it = spec.find("headers"); it != spec.end() && !it->is_null()) {
        if (!it->is_object())
            throw badRequest("\"headers\" must be an object of strings.");
        for (const auto& [name, value] : it->items()) {
            if (!value.is_string())
                throw badRequest("\"headers\" must be an object of strings.");
            script.headers.emplace_back(name, value.get<std::string>());
        }
    }
    // An integer becomes its digits, a fraction such as 1.5 keeps its JSON form, and a string
    // passes through unchecked, whether or not it is a valid Retry-After.
    if (const auto it = spec.find("retryAfter"); it != spec.end() && !it->is_null()) {
        if (it->is_number())
            script.retryAfter =
                it->is_number_integer() ? std::to_string(it->get<std::int64_t>()) : it->dump();
        else if (it->is_string())
            script.retryAfter = it->get<std::string>();
        else
            throw badRequest("\"retryAfter\" must be a number or a string.");
    }
    script.retryAfterDateIn = Input::optionalInteger(spec, "retryAfterDateIn");
    // The offset is in seconds, up to 316,224,000 either way; a negative one gives a date in the
    // past.
    if (script.retryAfterDateIn && std::abs(*script.retryAfterDateIn) > 10LL * 366 * 86400)
        throw badRequest("\"retryAfterDateIn\" must be within ten years.");
    script.delayMs = Input::optionalInteger(spec, "delayMs").value_or(0);
    if (script.delayMs < 0 || script.delayMs > 60000)
        throw badRequest("\"delayMs\" must be from 0 to 60000.");
    // Not range-checked here: scriptedReply raises a negative length to 0.
    script.contentLength = Input::optionalInteger(spec, "contentLength");
    return script;
}

// A script without a method matches every method. The comparisons are case-sensitive.
bool ScriptedReply::matches(const std::string& requestMethod, const std::string& requestPath) const {
    if (method && *method != requestMethod)
        return false;
    // Searching backwards from position 0 can only match at the very start. It is a plain text
    // prefix, not a path segment: "/rows" matches "/rows/1" and also "/rowset".
    return prefix ? requestPath.rfind(path, 0) == 0 : requestPath == path;
}

// The entry is built before the lock is taken, so copying a large body does not hold up other
// users of the hooks.
void TestHooks::record(const HttpRequest& request, std::int64_t nowMs) {
    nlohmann::json headers = nlohmann::json::object();
    // The object has one slot per name, so of several fields with the same name the last one
    // visited remains.
    for (const auto& field : request.message)
        headers[std::string(field.name_string())] = std::string(field.value());
    nlohmann::json query = nlohmann::json::object();
    for (const auto& [name, value] : request.query)
        query[name] = value;
    nlohmann::json entry = {{"method", request.method()}, {"path", request.path},
                            {"target", request.target()}, {"query", query},
                            {"headers", headers},         {"body", request.message.body()},
                            {"at", Clock::iso(nowMs)},    {"connection", request.connection}};
    std::lock_guard lock(mutex_);
    // One entry leaves for each one added once the log is full, so the size never passes the limit
    // and testing for equality is enough.
    if (log_.size() == loggedRequests)
        log_.pop_front();
    log_.push_back(std::move(entry));
}

// Returns a copy made under the lock, which later requests do not change; an empty log gives an
// empty array.
nlohmann::json TestHooks::requestLog() const {
    std::lock_guard lock(mutex_);
    return nlohmann::json(log_);
}

void TestHooks::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

void TestHooks::addScript(ScriptedReply script) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(script));
}

void TestHooks::clearScripts() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
}

// Scripts are tried in the order they were added, so an earlier broad prefix hides a later exact
// path until it is used up.
std::optional<ScriptedReply> TestHooks::take(const std::string& method, const std::string& path) {
    std::lock_guard lock(mutex_);
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
        if (!it->matches(method, path))
            continue;
        // Copied before the count drops, because the erase below destroys the original. With times
        // = 2 the first call leaves 1 in the queue, and the second returns its copy and removes
        // the script.
        ScriptedReply found = *it;
        if (it->times > 0 && --it->times == 0)
            scripts_.erase(it);
        return found;
    }
    return std::nullopt;
}

// Applies only the status, headers, body and declared length. The script's mode and delayMs are
// not looked at here, so they are left to the caller.
HttpReply scriptedReply(const ScriptedReply& script, std::int64_t nowMs) {
    HttpReply reply;
    reply.setStatus(script.status);
    for (const auto& [name, value] : script.headers)
        reply.setHeader(name, value);
    if (script.retryAfter)
        reply.setHeader("Retry-After", *script.retryAfter);
    // The offset is in seconds and the clock in milliseconds: 90 gives nowMs + 90000. Set last, it
    // follows a "retryAfter" given in the same script.
    if (script.retryAfterDateIn)
        reply.setHeader("Retry-After", Clock::httpDate(nowMs + *script.retryAfterDateIn * 1000));
    // An error status with no body of its own carries the body of the server's own refusals.
    if (script.status >= 400 && script.body.empty() && !script.contentLength)
        reply.setContent(refusalBody(script.status).dump(), "application/json");
    else
        reply.setContent(script.body, script.contentType);
    // Raised to 0 before the conversion, since a negative number would turn into a huge unsigned
    // one.
    if (script.contentLength)
        reply.declaredLength = std::uint64_t(std::max<std::int64_t>(0, *script.contentLength));
    return reply;
}

// The empty body with a declared length of 1 promises a byte that never comes, so a client cannot
// take the reply for complete. The status and the headers set earlier are kept.
void dropConnection(HttpReply& reply) {
    reply.setContent({}, "application/json");
    reply.declaredLength = 1;
    reply.delivery = HttpReply::Delivery::headersOnly;
}

} // namespace devserver
