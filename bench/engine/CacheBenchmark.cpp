// Saving and loading the local cache of a full vault: 10,000 item rows of about 1 KiB of sealed text,
// through the real files (atomic write with fsync, then the read and decode); decrypting a cache
// of 10,000 sealed logins of about 1 KiB into the model; and merging the rows of a first full sync of
// 10,000 and of 50,000 items into the cache, whose time should grow with the rows (goal: 50,000 rows
// within 6 times the time of 10,000). No server.
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/engine/sync/SyncMerge.h"
#include "QuiventraKit/engine/unlock/VaultDecryption.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <stdexcept>

using namespace quiventra;

namespace {

constexpr int rowCount = 10000;

CachedVault makeVault(int rows = rowCount) {
    Account account;
    account.id = "0d5c4d8e-9a53-45f0-8e54-f0c2b0000001";
    account.email = "bench@example.com";
    account.kdf = {"argon2id13", 3, 67108864};
    account.salt = Base64URL::encode(QByteArray(16, 's'));
    account.protectedVaultKey = "v1." + Base64URL::encode(QByteArray(72, 'k'));
    account.createdAt = "2024-01-01T00:00:00.000Z";
    CachedVault vault("https://vault.example.com", account);
    std::mt19937 random(7);
    QByteArray sealed(24 + 1000 + 16, Qt::Uninitialized);
    for (int i = 0; i < rows; ++i) {
        for (char& byte : sealed)
            byte = static_cast<char>(random());
        const QString id = QStringLiteral("%1-0d5c-4d8e-9a53-05f0e54f0c2b").arg(i, 8, 16, QLatin1Char('0'));
        vault.items.insert(id, Row{id, i + 1, false, ("v1." + Base64URL::encode(sealed)).toUtf8(),
                                   "2024-01-01T00:00:00.000Z", std::nullopt, std::nullopt});
    }
    vault.revision = rows;
    vault.sealedSession = "v1." + Base64URL::encode(QByteArray(80, 't'));
    return vault;
}

void BM_CacheSave(benchmark::State& state) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    const CachedVault vault = makeVault();
    for (auto _ : state)
        storage.save(vault);
    state.SetBytesProcessed(state.iterations() * QFileInfo(storage.cachePath()).size());
}
BENCHMARK(BM_CacheSave)->Unit(benchmark::kMillisecond);

void BM_CacheLoad(benchmark::State& state) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    storage.save(makeVault());
    for (auto _ : state) {
        std::optional<CachedVault> loaded = storage.load();
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(storage.cachePath()).size());
}
BENCHMARK(BM_CacheLoad)->Unit(benchmark::kMillisecond);

void BM_DecryptCache(benchmark::State& state) {
    const SecretBytes key = VaultCrypto::generateVaultKey();
    CachedVault vault = makeVault();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    for (auto it = vault.items.begin(); it != vault.items.end(); ++it) {
        VaultItem item(ItemType::login, QStringLiteral("Item %1").arg(it.key().left(8)), it.key(), now);
        item.notes = QString(900, QLatin1Char('n'));
        it->data = VaultCrypto::seal(key, item.plaintextJSON(), AD::item(item.id)).toUtf8();
    }
    for (auto _ : state) {
        VaultDecryption::Model model = VaultDecryption::decrypt(vault, key, false);
        if (model.items.size() != rowCount)
            state.SkipWithError("an item did not open");
        benchmark::DoNotOptimize(model);
    }
    state.counters["items"] = rowCount;
}
BENCHMARK(BM_DecryptCache)->Unit(benchmark::kMillisecond)->Iterations(10);

// The rows of a first full sync, merged into the cache sign-in leaves: seconds.
double firstSyncMerge(const SyncResponse& download) {
    CachedVault cache = makeVault(0);
    const auto start = std::chrono::steady_clock::now();
    SyncMerge::apply(cache, download, false, [](const QString&) { return nullptr; });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cache.items.size() != download.items.size())
        throw std::runtime_error("the merge dropped rows");
    return seconds;
}

SyncResponse downloadOf(int rows) {
    const CachedVault vault = makeVault(rows);
    QList<Row> items = vault.items.values();
    std::shuffle(items.begin(), items.end(), std::mt19937(3)); // the server sends them by revision, not id
    return SyncResponse(rows, std::move(items), {}, false, {});
}

// Timed: the merge of 50,000 rows; the merge of 10,000 runs in every iteration too.
void BM_FirstSyncMergeGrowth(benchmark::State& state) {
    const SyncResponse small = downloadOf(rowCount), large = downloadOf(5 * rowCount);
    double smallSeconds = 0, largeSeconds = 0;
    for (auto _ : state) {
        smallSeconds += firstSyncMerge(small);
        const double seconds = firstSyncMerge(large);
        largeSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double growth = largeSeconds / smallSeconds;
    state.counters["merge_10k_ms"] = smallSeconds / double(state.iterations()) * 1000;
    state.counters["growth"] = growth;
    std::cout << "first sync merge, 50,000 rows / 10,000 rows: x" << growth << " (goal x6, linear x5, "
              << (growth <= 6 ? "met" : "missed") << ")\n";
}
BENCHMARK(BM_FirstSyncMergeGrowth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
