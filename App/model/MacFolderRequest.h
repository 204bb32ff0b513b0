#pragma once

#include "QuiventraKit/model/VaultFolder.h"

#include <QUuid>
#include <optional>

namespace quiventra {

// One request to open the folder name sheet: a new folder in `vaultID`, or a rename of `folder`.
struct MacFolderRequest {
    QUuid id;
    std::optional<VaultFolder> folder;
    QString vaultID;

    static MacFolderRequest make(std::optional<VaultFolder> folder, QString vaultID) {
        return MacFolderRequest{QUuid::createUuid(), std::move(folder), std::move(vaultID)};
    }
};

} // namespace quiventra
