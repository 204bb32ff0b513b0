#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// The paths a route takes: a pattern such as "/api/v1/items/*" matches a path of as many segments
// (HttpRequest::segments), each literal one alike and each "*" by one segment of at least one
// character, which becomes a param of the call; anyPath() matches every path. A match looks at each
// segment once, without recursion.
class RoutePattern {
public:
    explicit RoutePattern(std::string_view pattern);
    static RoutePattern anyPath();

    // Whether the whole path matches; the params are then its "*" segments, in order.
    bool match(const std::vector<std::string>& segments, std::vector<std::string>& params) const;

private:
    RoutePattern() = default;

    std::vector<std::string> segments_;
    bool anyPath_ = false;
};

} // namespace devserver
