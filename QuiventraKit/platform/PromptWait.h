#pragma once

#include <QDBusMessage>
#include <QDBusPendingCall>

#include <optional>

// The wait of a worker for the answer to a bus call that waits on the user: a system-authentication
// prompt (Polkit's, or the enclave helper's, which asks Polkit). At the program's end every such
// wait is given up at once (giveUpAll), so that no open prompt holds the program up while the kit's
// background work ends. The process that ends takes its bus connection with it, which makes the
// other side close the prompt: Polkit and the enclave helper cancel the check of a caller that
// leaves the bus, and the next start can ask again. For example, on a worker:
//
//     const std::optional<QDBusMessage> reply = PromptWait::reply(bus.asyncCall(check, timeoutMs));
//     if (!reply)
//         throw LocalAuthenticationError(LocalAuthenticationError::systemCancel);
namespace quiventra::PromptWait {

// The call's reply, waited for on this thread, which runs no event loop of its own meanwhile (a
// worker's); none once the prompts were given up, also where that came before the call.
std::optional<QDBusMessage> reply(const QDBusPendingCall& call);

// Ends every wait for a prompt's answer, now and from now on. At the program's end.
void giveUpAll();

} // namespace quiventra::PromptWait
