#pragma once

#include "tests/support/AwaitTask.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/FailureCode.h"

#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/cache/MemoryVaultStorage.h"
#include "QuiventraKit/engine/cache/VaultStorage.h"

#include <gtest/gtest.h>

#include <atomic>

namespace quiventra::test {

// Saves the item and locks the vault at once, the server being told to refuse the item's next
// upload with 503: the save fails with locked, and its upload goes on. Once the refusal comes back
// (the event loop runs it), the engine holds the write for the next unlock.
inline void saveAndLockBeforeTheAnswer(VaultClient& vault, const VaultItem& item,
                                       const DevServerProcess& server) {
    server.scriptReply(
        R"({"method": "PUT", "path": "/api/v1/items/)" + item.id.toStdString() +
        R"(", "times": 1, "status": 503, "body": {"error": {"code": "unavailable", "message": "Busy."}}})");
    QCoro::Task<SaveOutcome> saving = vault.saveItem(item);
    vault.lock();
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(saving)); }), VaultError::Code::locked);
}

// A store in memory that refuses every save while `refusing` is set, as a full disk does.
class RefusingStorage : public MemoryVaultStorage {
public:
    std::atomic<bool> refusing = false;

protected:
    void replace(const CachedVault& vault) override {
        if (refusing)
            throw VaultStorageError(QStringLiteral("Writing the cache failed: No space left on device"));
        MemoryVaultStorage::replace(vault);
    }
};

} // namespace quiventra::test
