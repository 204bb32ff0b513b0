#pragma once

#include "QuiventraKit/tools/PublicSuffixRules.h"

#include <QString>
#include <optional>

// Lookups in the Public Suffix List shipped with the kit's resources. The table is built once per
// process; a missing or unreadable list leaves it empty, so every lookup answers absent.
namespace quiventra::PublicSuffixList {

const Rules& rules();
int ruleCount();
int icannRuleCount();
int privateRuleCount();

// The public suffix of a host plus one label, in the host's (lower-cased, composed) text form.
std::optional<QString> registrableDomain(QStringView host, const Rules& table = rules());

// Whether the whole host is a public suffix.
bool isPublicSuffix(QStringView host, const Rules& table = rules());

} // namespace quiventra::PublicSuffixList
