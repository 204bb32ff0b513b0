#pragma once

#include <curl/curl.h>

namespace quiventra {

// The libcurl functions the transport calls, taken from the library when the first exchange needs
// them rather than when the program starts: curl brings some twenty libraries of its own (TLS,
// Kerberos, LDAP, SSH and more), which a start would otherwise load and set up before the window is
// built. Loaded and set up (curl_global_init) once per process, from whichever thread asks first.
struct CurlLibrary {
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
    decltype(&curl_share_init) shareInit;
    decltype(&curl_share_setopt) shareSetopt;
    decltype(&curl_share_cleanup) shareCleanup;

    // The loaded library; nullptr when it cannot be loaded, then and on every later call.
    static const CurlLibrary* get();
};

} // namespace quiventra
