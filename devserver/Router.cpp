/*
 * Registers handlers with the HTTP library and runs the requests they match through dispatch(). A
 * handler is wrapped to yield JSON text, and its registration tells dispatch() whether it is a
 * test hook. For a hook, dispatch() checks the caller; for other routes it records the request and
 * looks for a scripted reply when hooks are on. The handler then runs under the state's mutex, and
 * its result or the error it threw becomes the response. The library tries patterns in the order
 * they were added, so finish() has to come last.
 */
#include "devserver/Router.h"

#include "devserver/Crypto.h"
#include "devserver/HttpError.h"
#include "devserver/HttpServer.h"
#include "devserver/JsonInput.h"
#include "devserver/Options.h"
#include "devserver/ServerState.h"

#include <httplib.h>

#include <iostream>

namespace devserver {

namespace {

// Text that is not UTF-8 (a logged request body, say) is written with replacement characters.
std::string text(const nlohmann::json& value) {
    // Compact output with non-ASCII characters left as they are. With the default error handler,
    // dump() would throw on invalid UTF-8.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Router::TextHandler asText(Router::Handler handler) {
    // The JSON is turned into text inside the wrapper, so this too happens while dispatch() holds
    // the mutex.
    return [handler = std::move(handler)](Call& call) {
        return text(handler(call));
    };
}

HttpError noSuchEndpoint(const httplib::Request& request) {
    return notFound("No such endpoint: " + request.method + " " + request.path);
}

void answer(httplib::Response& response, const HttpError& error) {
    nlohmann::json body = errorBody(error.code, error.message);
    // A key that the body already has is overwritten by the one in `extra`.
    for (const auto& [key, value] : error.extra.items())
        body[key] = value;
    response.status = error.status;
    if (error.retryAfter)
        response.set_header("Retry-After", std::to_string(*error.retryAfter));
    response.set_content(text(body), "application/json");
}

// Compared as digests, so the time taken tells nothing of the secret, its length included. No
// secret opens nothing.
bool carriesSecret(const httplib::Request& request, const std::string& secret) {
    return !secret.empty() && Crypto::equal(Crypto::sha256(request.get_header_value(testHookSecretHeader)),
                                            Crypto::sha256(secret));
}

} // namespace

std::string Call::param(std::size_t index) const {
    // Index 0 is the whole matched path and the pattern's groups start at 1; an index past the
    // last group gives an empty string.
    return request.matches[index].str();
}

nlohmann::json Call::body(bool emptyIsObject) const {
    return Input::parseObject(request.body, emptyIsObject);
}

std::string Call::bearer() const {
    const std::string header = request.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // The prefix must match exactly: "Bearer abc" gives "abc", "bearer abc" gives an empty string.
    return header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string();
}

Router::Router(httplib::Server& server, ServerState& state) : server_(server), state_(state) {
    // Replies the library makes itself (unparsable requests, unknown methods, bodies over the limit).
    server_.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // The library also calls this for error replies that answer() has filled in, and those
        // must keep their body.
        if (response.body.empty())
            response.set_content(refusalBody(response.status).dump(), "application/json");
    });
}

void Router::get(const std::string& pattern, Handler handler) {
    getText(pattern, asText(std::move(handler)));
}
void Router::getText(const std::string& pattern, TextHandler handler) {
    server_.Get(pattern, [this, handler](const auto& req, auto& res) { dispatch(req, res, handler, false); });
}
void Router::post(const std::string& pattern, Handler handler) {
    server_.Post(pattern, [this, handler = asText(std::move(handler))](const auto& req, auto& res) {
        dispatch(req, res, handler, false);
    });
}
void Router::put(const std::string& pattern, Handler handler) {
    server_.Put(pattern, [this, handler = asText(std::move(handler))](const auto& req, auto& res) {
        dispatch(req, res, handler, false);
    });
}
void Router::del(const std::string& pattern, Handler handler) {
    server_.Delete(pattern, [this, handler = asText(std::move(handler))](const auto& req, auto& res) {
        dispatch(req, res, handler, false);
    });
}

void Router::hook(const std::string& method, const std::string& pattern, Handler handler) {
    auto wrapped = [this, handler = asText(std::move(handler))](const httplib::Request& req,
                                                                httplib::Response& res) {
        dispatch(req, res, handler, true);
    };
    if (method == "GET")
        server_.Get(pattern, wrapped);
    else if (method == "POST")
        server_.Post(pattern, wrapped);
    else if (method == "PUT")
        server_.Put(pattern, wrapped);
    else
        server_.Delete(pattern, wrapped);
}

void Router::finish() {
    // The return type is spelled out because a lambda that only throws would return void, which a
    // Handler cannot hold.
    auto missing = [](Call& call) -> nlohmann::json {
        throw noSuchEndpoint(call.request);
    };
    get(".*", missing);
    // The catch-alls are ordinary routes, so requests to unknown paths are recorded and can be
    // scripted too.
    post(".*", missing);
    put(".*", missing);
    del(".*", missing);
}

void Router::dispatch(const httplib::Request& request, httplib::Response& response,
                      const TextHandler& handler, bool isHook) {
    std::optional<ScriptedReply> script;
    if (isHook) {
        // Without this start's secret a hook is not there, whoever asks.
        if (!carriesSecret(request, state_.options.testHookSecret)) {
            answer(response, noSuchEndpoint(request));
            return;
        }
        // Tested after the secret, so a caller without it gets the same 404 from any address.
        if (!isLoopbackHost(request.remote_addr)) {
            answer(response, HttpError(403, "forbidden", "Test hooks answer loopback clients only."));
            return;
        }
    } else if (state_.hooks) {
        // Recorded before the script acts, so requests that are dropped or hung up on appear in
        // the log as well.
        state_.hooks->record(request, HttpServer::currentConnection(), state_.clock.nowMs());
        script = state_.hooks->take(request.method, request.path);
    }
    if (script) {
        // The delay applies to every mode and comes before the mutex is taken, so other requests
        // go on meanwhile.
        if (script->delayMs > 0)
            state_.stopping.sleepFor(std::chrono::milliseconds(script->delayMs)); // a stop cuts it short
        // `reply`, `drop` and `hangUp` return without running the handler; the two `commitThen`
        // modes let it run and only withhold its reply.
        if (script->mode == ScriptedReply::Mode::reply) {
            applyScriptedReply(*script, response, state_.clock.nowMs());
            return;
        }
        if (script->mode == ScriptedReply::Mode::drop) {
            dropConnection(response);
            return;
        }
        if (script->mode == ScriptedReply::Mode::hangUp) {
            HttpServer::hangUpCurrentConnection();
            return;
        }
    }

    Call call{request, response, state_};
    try {
        std::string reply;
        {
            // Handlers run one at a time. The lock ends with this block, also when the handler
            // throws, so building the response does not hold up others.
            std::lock_guard lock(state_.mutex);
            reply = handler(call);
        }
        // The handler's own status counts only if it returned; after a throw the catch blocks set
        // one instead.
        response.status = call.status;
        response.body = std::move(reply); // not copied: a sync page may be tens of megabytes
        response.set_header("Content-Type", "application/json");
    } catch (const HttpError& error) {
        answer(response, error);
    } catch (const std::exception& error) {
        // The details go to the server's error output only; the client gets a general message.
        std::cerr << "internal error on " << request.method << " " << request.path << ": " << error.what()
                  << std::endl;
        response.status = 500;
        response.set_content(errorBody("internal", "The server failed to handle the request.").dump(),
                             "application/json");
    }
    // Reached after a handler that threw as well, since the catch blocks do not return.
    if (script && script->mode == ScriptedReply::Mode::commitThenDrop)
        dropConnection(response);
    if (script && script->mode == ScriptedReply::Mode::commitThenHangUp)
        HttpServer::hangUpCurrentConnection();
}

} // namespace devserver
