#pragma once

#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/tools/LoginMatchKind.h"

namespace quiventra {

// One login item that belongs to a page, with how it matched.
struct LoginMatch {
    VaultItem item;
    LoginMatchKind kind;

    bool operator==(const LoginMatch&) const = default;
};

} // namespace quiventra
