#include "devserver/server/RoutePattern.h"

namespace devserver {

namespace {

constexpr std::string_view wildcard = "*";

// The segment of `text` that starts at `start`: up to the next '/' or the end. The next one starts
// one past its end; past the last segment, that is past the end of the text.
std::string_view segmentAt(std::string_view text, std::size_t start) {
    return text.substr(start, std::min(text.find('/', start), text.size()) - start);
}

} // namespace

RoutePattern::RoutePattern(std::string_view pattern) {
    for (std::size_t start = 0; start <= pattern.size(); start += segments_.back().size() + 1)
        segments_.emplace_back(segmentAt(pattern, start));
}

RoutePattern RoutePattern::anyPath() {
    RoutePattern pattern;
    pattern.anyPath_ = true;
    return pattern;
}

bool RoutePattern::match(std::string_view path, std::vector<std::string>& params) const {
    params.clear();
    if (anyPath_)
        return true;
    std::size_t start = 0;
    for (const std::string& expected : segments_) {
        if (start > path.size())
            return false; // the path has fewer segments
        const std::string_view segment = segmentAt(path, start);
        if (expected == wildcard ? segment.empty() : segment != expected)
            return false;
        if (expected == wildcard)
            params.emplace_back(segment);
        start += segment.size() + 1;
    }
    return start > path.size(); // and not more
}

} // namespace devserver
