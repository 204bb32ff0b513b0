#pragma once

#include <QString>

// How user texts name the biometric check, and its symbol. On this platform the check is the
// system's own authentication prompt (Polkit), whatever kind the key store reports.
namespace quiventra::BiometryLabel {

// "system authentication", as it stands inside a sentence.
QString name();
// The same at the start of a sentence.
QString sentenceName();
// The fingerprint.
QString systemImage();

} // namespace quiventra::BiometryLabel
