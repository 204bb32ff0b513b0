/*
 * Checks which paths a route pattern accepts and which texts its wildcards capture. A path is
 * first split by decodedSegments, and match then works on the segments, so the cases cover both
 * steps together.
 */
#include "devserver/http/HttpRequest.h"
#include "devserver/server/RoutePattern.h"

#include <gtest/gtest.h>

using devserver::RoutePattern;

namespace {

struct Case {
    const char* pattern;
    std::string path;
    bool matches;
    std::vector<std::string> params = {};
};

} // namespace

// Literal segments match alike, a "*" one segment of at least one character that is not '/', and
// the path must have as many segments as the pattern.
TEST(DevServerRoutePattern, MatchesWholeSegmentsOnly) {
    // About a million slashes, to show that a huge number of empty segments is still just a
    // mismatch.
    const std::string slashes(1 << 20, '/');
    const std::vector<Case> cases = {
        {"/health", "/health", true},
        {"/health", "/health/", false},
        {"/health", "/healthy", false},
        {"/health", "health", false},
        {"/health", "//health", false},
        {"/health", "/", false},
        {"/api/v1/items/*", "/api/v1/items/5d1c", true, {"5d1c"}},
        {"/api/v1/items/*", "/api/v1/items/", false},
        {"/api/v1/items/*", "/api/v1/items", false},
        {"/api/v1/items/*", "/api/v1/items/a/b", false},
        {"/api/v1/items/*", "/api/v1/items/a/", false},
        {"/api/v1/items/*", "/api/v1/folders/a", false},
        {"/api/v1/items/*", "/api/v1/items/a b\n*", true, {"a b\n*"}},
        {"/a/*/b/*", "/a/1/b/2", true, {"1", "2"}},
        {"/a/*/b/*", "/a/1/c/2", false},
        {"/api/v1/items/*", "/api/v1/items/" + std::string(1 << 20, 'x'), true, {std::string(1 << 20, 'x')}},
        {"/api/v1/items/*", "/api/v1/items" + slashes, false},
        {"/health", slashes, false},
    };
    for (const Case& c : cases) {
        // The path is cut to 40 characters because some cases are a megabyte long.
        SCOPED_TRACE(std::string(c.pattern) + " against " + c.path.substr(0, 40));
        // The stale entry shows that a match replaces the list instead of adding to it; after a
        // mismatch the contents are not checked.
        std::vector<std::string> params = {"left over"};
        EXPECT_EQ(RoutePattern(c.pattern).match(devserver::decodedSegments(c.path), params), c.matches);
        if (c.matches)
            EXPECT_EQ(params, c.params);
    }
}

TEST(DevServerRoutePattern, AnyPathMatchesEveryPath) {
    std::vector<std::string> params;
    for (const std::string path : {"/", "", "/api/v1/items/a/b", "//"})
        EXPECT_TRUE(RoutePattern::anyPath().match(devserver::decodedSegments(path), params)) << path;
    // The catch-all captures nothing, so a handler behind it gets no parameters.
    EXPECT_TRUE(params.empty());
}
