#pragma once

#include "devserver/server/RoutePattern.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace devserver {

struct HttpReply;
struct HttpRequest;
struct ServerState;

// One request as a handler sees it.
struct Call {
    const HttpRequest& request;
    const std::vector<std::string>& params; // the "*" segments of the route's pattern in the path
    ServerState& state;
    int status = 200;

    const std::string& param(std::size_t index) const { return params.at(index); }
    nlohmann::json body(bool emptyIsObject = false) const; // the JSON object body, or a 400
    std::string bearer() const;                            // the bearer token, empty when none
};

// Routes requests to handlers that return the JSON reply body or throw HttpError; records them
// in the request log and applies scripted replies when the test hooks are on.
class Router {
public:
    using Handler = std::function<nlohmann::json(Call&)>;
    // A handler that writes the JSON text of its reply itself, for replies too large to build twice.
    using TextHandler = std::function<std::string(Call&)>;

    explicit Router(ServerState& state) : state_(state) {}

    // A pattern is a RoutePattern the path's segments must match; its "*" segments are the
    // call's params. The first route registered that matches is taken.
    void get(const std::string& pattern, Handler handler);
    void post(const std::string& pattern, Handler handler);
    void put(const std::string& pattern, Handler handler);
    void del(const std::string& pattern, Handler handler);
    void getText(const std::string& pattern, TextHandler handler);
    // Test hooks: only registered with --test-hooks, only answered to loopback peers, never
    // logged and never scripted.
    void hook(const std::string& method, const std::string& pattern, Handler handler);
    // Answers every other path with a 404 error body; call after registering the routes.
    void finish();

    // From any thread, once every route is registered. A HEAD request is answered as a GET.
    HttpReply handle(const HttpRequest& request) const;

    ServerState& state() { return state_; }

private:
    struct Route {
        std::string method;
        RoutePattern pattern;
        TextHandler handler;
        bool isHook;
    };

    void add(const std::string& method, RoutePattern pattern, TextHandler handler, bool isHook);
    HttpReply dispatch(const HttpRequest& request, const std::vector<std::string>& params,
                       const Route& route) const;
    HttpReply reply(Call& call, const Route& route) const;

    ServerState& state_;
    std::vector<Route> routes_;
};

} // namespace devserver
