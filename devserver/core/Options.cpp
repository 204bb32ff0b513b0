/*
 * Turns the command line into an Options value, or into an error message and nullopt.
 * parseOptions() walks the arguments once, and parseListen() splits and checks the address,
 * refusing hosts that are not loopback. Requirements that span several arguments are checked after
 * the walk, since flags may come in any order. The name and invite-code helpers are usable on
 * their own.
 */
#include "devserver/core/Options.h"

#include <arpa/inet.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace devserver {

std::string usage() {
    // This text is written by hand, so a flag added to parseOptions() has to be added here as
    // well.
    return "usage: quiventra-devserver --listen 127.0.0.1:PORT --data FILE.sqlite "
           "[--registration open|invite|closed] [--invite-code CODE]... [--verify-email] [--test-hooks] "
           "[--request-timeout-ms MS]";
}

bool isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1")
        return true;
    in_addr address{};
    // inet_pton() returns 1 only for a complete dotted address, so other host names are refused
    // without a lookup.
    if (inet_pton(AF_INET, host.c_str(), &address) != 1)
        return false;
    return (ntohl(address.s_addr) >> 24) == 127;
}

std::string normalizedInviteCode(const std::string& code) {
    std::string out;
    // "ab-12 cd" becomes "AB12CD". Configured codes are stored in this form, so a code compared
    // with them needs the same treatment.
    for (unsigned char c : code)
        if (!std::isspace(c) && c != '-')
            out += char(std::toupper(c));
    return out;
}

const char* registrationName(Registration mode) {
    switch (mode) {
    case Registration::open:
        return "open";
    case Registration::invite:
        return "invite";
    case Registration::closed:
        return "closed";
    }
    // Reached only for a value outside the enumeration.
    return "open";
}

namespace {

bool parseListen(const std::string& value, Options& options, std::string& error) {
    std::string host;
    std::string port;
    // Brackets set an IPv6 host apart from its port: "[::1]:8080" has "]:" at index 4, giving the
    // host "::1" and the port "8080".
    if (!value.empty() && value.front() == '[') {
        const auto close = value.find("]:");
        if (close == std::string::npos) {
            error = "--listen takes HOST:PORT";
            return false;
        }
        host = value.substr(1, close - 1);
        port = value.substr(close + 2);
    } else {
        // The last colon is the separator, so an unbracketed "::1:8080" also splits into "::1" and
        // "8080".
        const auto colon = value.rfind(':');
        if (colon == std::string::npos) {
            error = "--listen takes HOST:PORT";
            return false;
        }
        host = value.substr(0, colon);
        port = value.substr(colon + 1);
    }
    int number = -1;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    // The end check refuses trailing characters, as in "80x", and an empty port already fails in
    // from_chars(). Port 0 is allowed.
    if (ec != std::errc() || end != port.data() + port.size() || number < 0 || number > 65535) {
        error = "the port must be a number from 0 to 65535";
        return false;
    }
    if (!isLoopbackHost(host)) {
        error = "refusing to listen on " + host + ": only loopback addresses (127.0.0.1, ::1) are allowed";
        return false;
    }
    // Options are written only after every check has passed. The name localhost is replaced by its
    // IPv4 address, so nothing has to resolve it later.
    options.host = host == "localhost" ? "127.0.0.1" : host;
    options.port = number;
    return true;
}

} // namespace

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as a flag.
        // Whatever follows is taken as the value, even text starting with "--".
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--listen") {
            const auto v = value();
            if (!v || !parseListen(*v, options, error))
                return std::nullopt;
        } else if (arg == "--data") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            options.dataPath = *v;
        } else if (arg == "--registration") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            if (*v == "open")
                options.registration = Registration::open;
            else if (*v == "invite")
                options.registration = Registration::invite;
            else if (*v == "closed")
                options.registration = Registration::closed;
            else {
                error = "--registration takes open, invite or closed";
                return std::nullopt;
            }
        } else if (arg == "--invite-code") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            // Each occurrence adds a code, whereas for other flags with a value the last
            // occurrence wins.
            options.inviteCodes.push_back(normalizedInviteCode(*v));
        } else if (arg == "--verify-email") {
            options.verifyEmail = true;
        } else if (arg == "--test-hooks") {
            options.testHooks = true;
        } else if (arg == "--request-timeout-ms") {
            const auto v = value();
            if (!v)
                return std::nullopt;
            std::int64_t ms = 0;
            const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), ms);
            // The whole text must be a number within the range, so "500ms" is refused, as is 0.
            if (ec != std::errc() || end != v->data() + v->size() || ms < 1 || ms > 3600000) {
                error = "--request-timeout-ms takes a number of milliseconds from 1 to 3600000";
                return std::nullopt;
            }
            options.requestTimeoutMs = ms;
        } else {
            error = "unknown argument " + arg;
            return std::nullopt;
        }
    }
    // An empty --data value is treated like a missing one.
    if (options.dataPath.empty()) {
        error = "--data FILE is required";
        return std::nullopt;
    }
    if (options.testHooks) {
        // The secret comes from the environment, which keeps it out of the argument list, and is
        // looked up only when the hooks are on. An unset variable is refused like one that is too
        // short.
        const char* secret = std::getenv(testHookSecretVariable);
        if (!secret || std::strlen(secret) < testHookSecretMinLength) {
            error = std::string("--test-hooks needs a secret of at least ") +
                    std::to_string(testHookSecretMinLength) + " characters in " + testHookSecretVariable;
            return std::nullopt;
        }
        options.testHookSecret = secret;
    }
    return options;
}

} // namespace devserver
