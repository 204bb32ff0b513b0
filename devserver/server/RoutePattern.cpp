/*
 * Splits route patterns at slashes and compares them with a request's segments.
 */
#include "devserver/server/RoutePattern.h"

namespace devserver {

namespace {

constexpr std::string_view wildcard = "*";

} // namespace

RoutePattern::RoutePattern(std::string_view pattern) {
    // The <= keeps the empty segment after a trailing slash: "/a/" gives "", "a" and "", and an
    // empty pattern gives one empty segment.
    for (std::size_t start = 0; start <= pattern.size(); start += segments_.back().size() + 1)
        segments_.emplace_back(
            pattern.substr(start, std::min(pattern.find('/', start), pattern.size()) - start));
}

RoutePattern RoutePattern::anyPath() {
    RoutePattern pattern;
    pattern.anyPath_ = true;
    return pattern;
}

bool RoutePattern::match(const std::vector<std::string>& segments, std::vector<std::string>& params) const {
    // Cleared first because the router passes one vector to route after route; a failed match may
    // leave some params behind.
    params.clear();
    if (anyPath_)
        return true;
    if (segments.size() != segments_.size())
        return false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const bool isWildcard = segments_[i] == wildcard;
        if (isWildcard ? segments[i].empty() : segments[i] != segments_[i])
            return false;
        if (isWildcard)
            params.push_back(segments[i]);
    }
    return true;
}

} // namespace devserver
