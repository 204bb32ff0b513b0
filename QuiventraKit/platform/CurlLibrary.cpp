/*
 * Loads libcurl at run time and collects its functions into one table, all or nothing. get() does
 * this on its first call and then keeps handing out the same result.
 */
#include "QuiventraKit/platform/CurlLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace quiventra {

namespace {

// Looks up one symbol and stores it as the pointer type of the target, which has to match the
// function's real signature, as dlsym checks only the name.
template <typename Function> bool take(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    return into != nullptr;
}

std::optional<CurlLibrary> load() {
    // Never closed: handles made with it may live until the process ends.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    CurlLibrary curl{};
    decltype(&curl_global_init) globalInit = nullptr;
    // The chain stops at the first missing symbol, so curl's global set-up runs last, only once
    // every function has been found.
    if (!take(library, "curl_global_init", globalInit) || !take(library, "curl_easy_init", curl.easyInit) ||
        !take(library, "curl_easy_setopt", curl.easySetopt) ||
        !take(library, "curl_easy_getinfo", curl.easyGetinfo) ||
        !take(library, "curl_easy_perform", curl.easyPerform) ||
        !take(library, "curl_easy_strerror", curl.easyStrerror) ||
        !take(library, "curl_easy_cleanup", curl.easyCleanup) ||
        !take(library, "curl_slist_append", curl.slistAppend) ||
        !take(library, "curl_slist_free_all", curl.slistFreeAll) ||
        !take(library, "curl_share_init", curl.shareInit) ||
        !take(library, "curl_share_setopt", curl.shareSetopt) ||
        !take(library, "curl_share_cleanup", curl.shareCleanup) ||
        globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return std::nullopt;
    return curl;
}

} // namespace

const CurlLibrary* CurlLibrary::get() {
    // A failed load is kept as well: it is not tried again in this process.
    static const std::optional<CurlLibrary> loaded = load(); // thread-safe, once
    return loaded ? &*loaded : nullptr;
}

} // namespace quiventra
