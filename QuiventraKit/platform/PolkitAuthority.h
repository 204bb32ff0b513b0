#pragma once

#include <QDBusMessage>
#include <QString>

// Polkit's authority on the system bus: the CheckAuthorization call for a process known by its
// bus name, with user interaction allowed and no details (the dialog shows the action's own
// message), and how its reply reads. Used by our own check and by the enclave helper, which asks
// for its callers.
namespace quiventra::PolkitAuthority {

enum class Answer {
    authorized,
    refused,
    dismissed,        // the user closed the authentication dialog
    cancelled,        // the check was cancelled, or not answered in time
    callerNotTrusted, // Polkit lets only trusted callers ask for others
    unavailable,      // nothing (usable) answers as Polkit
};

// A human answers the prompt; D-Bus's default of 25 s would cut them off.
inline constexpr int promptTimeoutMs = 5 * 60 * 1000;

// cancellationId names the check for cancelCheckAuthorization; empty when it is never cancelled.
QDBusMessage checkAuthorization(const QString& subjectBusName, const QString& actionId,
                                const QString& cancellationId = {});
// Ends the caller's check of that id: Polkit closes its dialog and answers the check as cancelled.
QDBusMessage cancelCheckAuthorization(const QString& cancellationId);
Answer answerOf(const QDBusMessage& reply);

QDBusMessage enumerateActions();
// Whether an EnumerateActions reply lists the action; false for an error or a malformed reply.
bool listsAction(const QDBusMessage& reply, const QString& actionId);

} // namespace quiventra::PolkitAuthority
