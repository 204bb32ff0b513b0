#pragma once

#include "QuiventraKit/platform/PolkitAuthority.h"

#include <QString>

// The enclave helper's bus interface (enclave/, quiventra-enclave), shared by the helper and its
// client. Keys are named by a handle of handleSize random bytes; public keys are X9.63 (65 bytes).
//
//   CreateKey() -> (ay handle, ay publicKey)
//   AgreeSecret(ay handle, ay peerPublicKey, s unused) -> ay sharedSecret   (after Polkit's check)
//   DeleteKey(ay handle)
//
// A handle of another user answers as a missing key does. The prompt of Polkit's check shows the
// unlock action's own message: the string of AgreeSecret is ignored (any program of the user may
// call, so no caller gets to word the prompt). It stays on the wire so that clients and helpers of
// either form keep talking; clients send it empty.
namespace quiventra::EnclaveProtocol {

inline const QString serviceName = QStringLiteral("org.quiventra.Enclave1");
inline const QString objectPath = QStringLiteral("/org/quiventra/Enclave1");
inline const QString interfaceName = QStringLiteral("org.quiventra.Enclave1");

inline constexpr int handleSize = 32;
inline constexpr int publicKeySize = 65;
// The most keys one user holds: one per account of the program, with room to spare. A key made at
// the cap takes the place of the user's key used least recently.
inline constexpr int maxKeysPerUser = 16;

// No such key for the caller.
inline const QString noSuchKey = QStringLiteral("org.quiventra.Enclave1.Error.NoSuchKey");
// An argument of the wrong size or form (a public key off the curve).
inline const QString invalidArgument = QStringLiteral("org.quiventra.Enclave1.Error.InvalidArgument");
// A prompt for the caller's user is open already; the helper asks for one request at a time.
inline const QString busy = QStringLiteral("org.quiventra.Enclave1.Error.Busy");
// Polkit's answers other than yes: refused, the user closed the dialog, the check was cancelled,
// and no Polkit (or none that lets the helper ask).
inline const QString notAuthorized = QStringLiteral("org.quiventra.Enclave1.Error.NotAuthorized");
inline const QString dismissed = QStringLiteral("org.quiventra.Enclave1.Error.Dismissed");
inline const QString cancelled = QStringLiteral("org.quiventra.Enclave1.Error.Cancelled");
inline const QString authorityUnavailable =
    QStringLiteral("org.quiventra.Enclave1.Error.AuthorityUnavailable");
// The helper's own storage failed.
inline const QString failed = QStringLiteral("org.quiventra.Enclave1.Error.Failed");

// How long a client waits for an agreement: a little longer than the helper waits for Polkit.
inline constexpr int agreementTimeoutMs = PolkitAuthority::promptTimeoutMs + 30 * 1000;

} // namespace quiventra::EnclaveProtocol
