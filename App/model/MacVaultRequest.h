#pragma once

#include "QuiventraKit/model/Vault.h"

#include <QUuid>
#include <optional>

namespace quiventra {

// One request to open the vault name sheet: a new vault, or a rename of `vault`.
struct MacVaultRequest {
    QUuid id;
    std::optional<Vault> vault;

    static MacVaultRequest make(std::optional<Vault> vault) {
        return MacVaultRequest{QUuid::createUuid(), std::move(vault)};
    }
};

} // namespace quiventra
