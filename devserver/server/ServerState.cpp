#include "devserver/server/ServerState.h"

#include "devserver/http/LogLine.h"
#include "devserver/store/Schema.h"

namespace devserver {

ServerState::ServerState(Options opts) : options(std::move(opts)), db(options.dataPath) {
    secret = prepareSchema(db);
    connections.requestTimeoutMs = options.requestTimeoutMs;
    for (const auto& code : options.inviteCodes)
        Statement(db, "INSERT OR IGNORE INTO invites (code) VALUES (?)").bind(1, code).run();
    if (options.testHooks)
        hooks = std::make_unique<TestHooks>();
}

void ServerState::sendMail(const std::string& to, const std::string& kind, const std::string& code) {
    // No mail is sent: the code goes to the log, where the person running the server reads it.
    LogLine::write("mail to " + LogLine::word(to) + ": your Quiventra " + kind + " code is " + code);
    if (hooks)
        outbox.push_back({to, kind, code, clock.nowIso()});
}

} // namespace devserver
