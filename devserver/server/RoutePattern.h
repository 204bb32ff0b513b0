#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// The paths a route takes: a pattern such as "/api/v1/items/*" matches a path of as many
// '/'-separated segments, each literal one alike and each "*" by one segment of at least one
// character, which becomes a param of the call; anyPath() matches every path. A match walks the path
// once, without recursion, so no path takes more than steps of its length.
class RoutePattern {
public:
    explicit RoutePattern(std::string_view pattern);
    static RoutePattern anyPath();

    // Whether the whole path matches; the params are then its "*" segments, in order.
    bool match(std::string_view path, std::vector<std::string>& params) const;

private:
    RoutePattern() = default;

    std::vector<std::string> segments_;
    bool anyPath_ = false;
};

} // namespace devserver
