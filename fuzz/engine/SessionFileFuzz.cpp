// Any bytes as the session file beside a good cache file: loading never throws and gives the cache's
// snapshot, with at most the session fields taken from the file.
#include "QuiventraKit/engine/cache/CachedVault.h"
#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

namespace {

CachedVault snapshot() {
    Account account;
    account.id = "acc-1";
    account.email = "ann@example.com";
    account.kdf = {"argon2id13", 3, 67108864};
    account.salt = "c2FsdHNhbHRzYWx0c2FsdA";
    account.protectedVaultKey = "v1.AAAA";
    account.createdAt = "2024-01-01T00:00:00.000Z";
    return CachedVault("https://vault.example", account);
}

void put(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir directory;
    static const CachedVault cached = snapshot();
    static const QByteArray cacheBytes = cached.toJSON().serialized();
    FileVaultStorage storage(directory.path());
    put(storage.cachePath(), cacheBytes);
    put(*storage.sessionPath(), QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));

    std::optional<CachedVault> loaded;
    try {
        loaded = storage.load();
    } catch (...) {
        std::abort(); // the cache file is good, so nothing the session file holds may fail the load
    }
    if (!loaded)
        std::abort();
    loaded->sealedSession.reset();
    loaded->sessionToken.reset();
    if (!(*loaded == cached))
        std::abort();
    return 0;
}
