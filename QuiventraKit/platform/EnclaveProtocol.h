#pragma once

#include "QuiventraKit/platform/PolkitAuthority.h"

#include <QString>

// The enclave helper's bus interface (enclave/, quiventra-enclave), shared by the helper and its
// client. Keys are named by a handle of handleSize random bytes; public keys are X9.63 (65 bytes).
//
//   CreateKey() -> (ay handle, ay publicKey)
//   AgreeSecret(ay handle, ay peerPublicKey, s reason) -> ay sharedSecret   (after Polkit's check)
//   DeleteKey(ay handle)
//
// A handle of another user answers as a missing key does.
namespace quiventra::EnclaveProtocol {

inline const QString serviceName = QStringLiteral("org.quiventra.Enclave1");
inline const QString objectPath = QStringLiteral("/org/quiventra/Enclave1");
inline const QString interfaceName = QStringLiteral("org.quiventra.Enclave1");

inline constexpr int handleSize = 32;
inline constexpr int publicKeySize = 65;
// The longest reason text the prompt takes.
inline constexpr int maxReasonLength = 512;

// No such key for the caller.
inline const QString noSuchKey = QStringLiteral("org.quiventra.Enclave1.Error.NoSuchKey");
// An argument of the wrong size or form (a public key off the curve, a long reason).
inline const QString invalidArgument = QStringLiteral("org.quiventra.Enclave1.Error.InvalidArgument");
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
