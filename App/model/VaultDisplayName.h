#pragma once

#include "QuiventraKit/model/Vault.h"

#include <QString>

namespace quiventra {

// The name a vault is shown by: "My Vault" for the default vault whatever it is called, otherwise its
// own name, or "Untitled Vault" when that is empty.
QString displayName(const Vault& vault);

} // namespace quiventra
