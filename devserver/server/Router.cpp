/*
 * Matches each request to the first fitting route, runs its handler and turns the outcome into a
 * JSON reply. handle picks the route, dispatch applies the hook checks or a scripted reply, and
 * reply runs the handler under the state lock and converts exceptions to error replies. Handlers
 * that return JSON are wrapped, so the table stores one text-returning kind. Routes must all be
 * registered, with finish last, before requests arrive, since the table is read without a lock.
 */
#include "devserver/server/Router.h"

#include "devserver/core/Crypto.h"
#include "devserver/core/JsonInput.h"
#include "devserver/core/Options.h"
#include "devserver/http/HttpError.h"
#include "devserver/http/HttpReply.h"
#include "devserver/http/HttpRequest.h"
#include "devserver/http/LogLine.h"
#include "devserver/server/ServerState.h"

namespace devserver {

namespace {

const std::string jsonType = "application/json";

// Text that is not UTF-8 (a logged request body, say) is written with replacement characters.
std::string text(const nlohmann::json& value) {
    // The library's default error handler would throw on invalid UTF-8; -1 asks for compact
    // output.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Router::TextHandler asText(Router::Handler handler) {
    return [handler = std::move(handler)](Call& call) {
        return text(handler(call));
    };
}

HttpReply refusal(int status) {
    HttpReply reply;
    reply.setStatus(status);
    reply.setContent(refusalBody(status).dump(), jsonType);
    return reply;
}

HttpError noSuchEndpoint(const HttpRequest& request) {
    return notFound("No such endpoint: " + request.method() + " " + request.path);
}

// Extra fields land beside the standard ones, and one of the same name would replace it. A row
// conflict adds its "current" this way.
HttpReply errorReply(const HttpError& error) {
    nlohmann::json body = errorBody(error.code, error.message);
    for (const auto& [key, value] : error.extra.items())
        body[key] = value;
    HttpReply reply;
    reply.setStatus(error.status);
    if (error.retryAfter)
        reply.setHeader("Retry-After", std::to_string(*error.retryAfter));
    reply.setContent(text(body), jsonType);
    return reply;
}

// Compared as digests, so the time taken tells nothing of the secret, its length included. No
// secret opens nothing.
bool carriesSecret(const HttpRequest& request, const std::string& secret) {
    return !secret.empty() &&
           Crypto::equal(Crypto::sha256(request.header(testHookSecretHeader)), Crypto::sha256(secret));
}

} // namespace

// Parses anew on each call, so a handler that reads several fields should keep the result.
nlohmann::json Call::body(bool emptyIsObject) const {
    return Input::parseObject(request.message.body(), emptyIsObject);
}

std::string Call::bearer() const {
    const std::string header = request.header("Authorization");
    const std::string prefix = "Bearer ";
    // rfind from position 0 tests only the start. "Bearer abc" gives "abc"; another scheme or a
    // lower-case "bearer" gives an empty string.
    return header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string();
}

void Router::get(const std::string& pattern, Handler handler) {
    getText(pattern, asText(std::move(handler)));
}
void Router::getText(const std::string& pattern, TextHandler handler) {
    add("GET", RoutePattern(pattern), std::move(handler), false);
}
void Router::post(const std::string& pattern, Handler handler) {
    add("POST", RoutePattern(pattern), asText(std::move(handler)), false);
}
void Router::put(const std::string& pattern, Handler handler) {
    add("PUT", RoutePattern(pattern), asText(std::move(handler)), false);
}
void Router::del(const std::string& pattern, Handler handler) {
    add("DELETE", RoutePattern(pattern), asText(std::move(handler)), false);
}
void Router::hook(const std::string& method, const std::string& pattern, Handler handler) {
    add(method, RoutePattern(pattern), asText(std::move(handler)), true);
}

void Router::add(const std::string& method, RoutePattern pattern, TextHandler handler, bool isHook) {
    routes_.push_back({method, std::move(pattern), std::move(handler), isHook});
}

// One catch-all is needed per method, as a route takes a single method. They are not hooks, so
// requests for unknown paths are still recorded and can be scripted.
void Router::finish() {
    auto missing = [](Call& call) -> nlohmann::json {
        throw noSuchEndpoint(call.request);
    };
    for (const char* method : {"GET", "POST", "PUT", "DELETE"})
        add(method, RoutePattern::anyPath(), asText(missing), false);
}

HttpReply Router::handle(const HttpRequest& request) const {
    // Only the route lookup treats HEAD as GET; the request itself still says HEAD, and scripts
    // are looked up by that.
    const std::string method = request.method() == "HEAD" ? "GET" : request.method();
    std::vector<std::string> params;
    for (const Route& route : routes_)
        if (route.method == method && route.pattern.match(request.segments, params))
            return dispatch(request, params, route);
    // A method no route takes: one HTTP knows but the server does not serve, or none at all.
    return refusal(method == "PATCH" || method == "OPTIONS" ? 404 : 400);
}

HttpReply Router::dispatch(const HttpRequest& request, const std::vector<std::string>& params,
                           const Route& route) const {
    std::optional<ScriptedReply> script;
    if (route.isHook) {
        // Without this start's secret a hook is not there, whoever asks.
        if (!carriesSecret(request, state_.options.testHookSecret))
            return errorReply(noSuchEndpoint(request));
        // The secret is checked first: a caller without it gets the same 404 as for an unknown
        // path, and only one who has it can see this 403.
        if (!isLoopbackHost(request.remoteAddress))
            return errorReply(HttpError(403, "forbidden", "Test hooks answer loopback clients only."));
    } else if (state_.hooks) {
        // Recorded before the script is applied, so a request that is then dropped has still been
        // logged.
        state_.hooks->record(request, state_.clock.nowMs());
        script = state_.hooks->take(request.method(), request.path);
    }
    // The wait comes before the state lock is taken, so a slow scripted reply does not hold up
    // other handlers.
    if (script && script->delayMs > 0)
        state_.stopping.sleepFor(std::chrono::milliseconds(script->delayMs)); // a stop cuts it short
    if (script && script->mode == ScriptedReply::Mode::reply)
        return scriptedReply(*script, state_.clock.nowMs());
    using Mode = ScriptedReply::Mode;
    const Mode mode = script ? script->mode : Mode::handle;
    HttpReply out;
    // drop and hangUp skip the handler, so it changes nothing; the commitThen modes run it in full
    // and lose only the reply, as when a connection breaks after the server has saved.
    if (mode != Mode::drop && mode != Mode::hangUp) {
        Call call{request, params, state_};
        out = reply(call, route);
    }
    if (mode == Mode::drop || mode == Mode::commitThenDrop)
        dropConnection(out);
    if (mode == Mode::hangUp || mode == Mode::commitThenHangUp)
        out.delivery = HttpReply::Delivery::nothing;
    return out;
}

HttpReply Router::reply(Call& call, const Route& route) const {
    HttpReply reply;
    try {
        std::string body;
        {
            // One handler runs at a time, so it can check and then change the stored data with no
            // other handler in between. The lock ends with this block, also on a throw, before the
            // reply is built.
            std::lock_guard lock(state_.mutex);
            body = route.handler(call);
        }
        reply.setStatus(call.status);
        reply.setContent(std::move(body), jsonType);
    } catch (const HttpError& error) {
        reply = errorReply(error);
    } catch (const std::exception& error) {
        // The exception's text goes to the log only; the client gets a general message.
        LogLine::write("internal error on " + LogLine::word(call.request.method()) + " " +
                       LogLine::path(call.request.target()) + ": " + error.what());
        reply.setStatus(500);
        reply.setContent(errorBody("internal", "The server failed to handle the request.").dump(), jsonType);
    }
    return reply;
}

} // namespace devserver
