#pragma once

#include "devserver/core/Clock.h"
#include "devserver/core/Options.h"
#include "devserver/core/RateLimiter.h"
#include "devserver/core/StopSignal.h"
#include "devserver/http/ConnectionLimits.h"
#include "devserver/server/TestHooks.h"
#include "devserver/store/Database.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

struct Limits {
    std::int64_t rowBytes = 262144;                  // data + protectedKey of one row
    std::int64_t accountBytes = 100LL * 1024 * 1024; // all live rows of one account
};

// A mail the server would have sent; the dev server writes it to its log instead.
struct Mail {
    std::string to;
    std::string kind;
    std::string code;
    std::string sentAt;
};

// Everything the handlers share. All of it is used under `mutex`, except the test hooks, which
// lock themselves.
struct ServerState {
    explicit ServerState(Options options);

    void sendMail(const std::string& to, const std::string& kind, const std::string& code);

    Options options;
    Database db;
    std::string secret; // per data file; derives the stable fake pre-login salts
    Clock clock;
    Limits limits;
    ConnectionLimits connections; // read by the connections themselves, without `mutex`
    StopSignal stopping;          // raised when the server is asked to stop; locks itself
    RateLimiter signIn{10, 10 * 60 * 1000, 100000};
    std::vector<Mail> outbox;
    std::unique_ptr<TestHooks> hooks; // present only with --test-hooks
    std::mutex mutex;
};

} // namespace devserver
