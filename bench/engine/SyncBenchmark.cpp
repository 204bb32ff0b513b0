// The engine against the local server with a vault of 10,000 items of about 1 KiB: a first full sync
// (20 pages) with decryption, decrypting the cache beside bare XChaCha20-Poly1305 opens of the same
// envelopes, and an unlock beside a bare Argon2id hash with the account's settings (goal: at most
// 1.2 times the bare hash). Figures are medians over the iterations.
#include "BenchAccount.h"
#include "bench/BenchGoal.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <chrono>
#include <iostream>
#include <stdexcept>

namespace quiventra {

// Reaches the engine's cache decryption, which the public operations only run as part of a larger step.
struct VaultClientTestAccess {
    static void decryptAll(VaultClient& client) { client.decryptAll(VaultClient::ItemChanges::reset); }
};

} // namespace quiventra

using namespace quiventra;
using namespace quiventra::bench;
using test::awaitTask;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double unlockGoal = 1.2;

// One account on one server for the whole run, filled once.
struct Fixture : BenchAccount {
    QList<std::pair<QString, QString>> sealedItems; // id and envelope

    Fixture() {
        const APIClient client = api();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < itemCount; ++i) {
            const VaultItem item = benchItem(i, now);
            const QString envelope = VaultCrypto::seal(vaultKey, item.plaintextJSON(), AD::item(item.id));
            awaitTask(client.putItem(token, item.id, envelope, std::nullopt));
            sealedItems.append({item.id, envelope});
        }
    }

    // A signed-in engine that has never synced, as sign-in leaves it.
    std::unique_ptr<VaultClient> signedInEngine(std::shared_ptr<MemoryVaultStorage> storage) const {
        if (!storage->load())
            storage->save(signedInCache());
        return engine(std::move(storage));
    }

    static Fixture& shared() {
        static Fixture fixture;
        return fixture;
    }
};

// An unlocked engine whose cache holds the whole synced vault.
std::unique_ptr<VaultClient> syncedEngine(std::shared_ptr<MemoryVaultStorage> storage) {
    const Fixture& fixture = Fixture::shared();
    auto engine = fixture.signedInEngine(storage);
    awaitTask(engine->unlock(fixture.password));
    awaitTask(engine->sync());
    return engine;
}

// The same envelopes opened with libsodium directly: base64 body, then the AEAD under each label.
double bareOpens(const QList<std::pair<QString, QString>>& sealedItems, const SecretBytes& key) {
    const auto start = Clock::now();
    QByteArray plaintext;
    for (const auto& [id, envelope] : sealedItems) {
        const QByteArray payload = Base64URL::decode(QStringView(envelope).mid(3));
        plaintext.resize(payload.size() - 40);
        unsigned long long length = 0;
        const QByteArray label = AD::item(id).toUtf8();
        const int failed = crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plaintext.data()), &length, nullptr,
            reinterpret_cast<const unsigned char*>(payload.constData()) + 24, payload.size() - 24,
            reinterpret_cast<const unsigned char*>(label.constData()), label.size(),
            reinterpret_cast<const unsigned char*>(payload.constData()), key.data());
        if (failed)
            throw std::runtime_error("a bench envelope did not open");
        benchmark::DoNotOptimize(plaintext.data());
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FirstFullSync(benchmark::State& state) {
    const Fixture& fixture = Fixture::shared();
    std::vector<double> seconds;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = fixture.signedInEngine(std::make_shared<MemoryVaultStorage>());
        awaitTask(engine->unlock(fixture.password));
        state.ResumeTiming();
        const auto start = Clock::now();
        const SyncResult result = awaitTask(engine->sync());
        seconds.push_back(secondsSince(start));
        if (engine->items().size() != itemCount)
            state.SkipWithError("the sync did not bring every item");
        benchmark::DoNotOptimize(result);
    }
    state.counters["items"] = itemCount;
    std::cout << "first full sync, 10,000 items, median: " << median(seconds) * 1000 << " ms\n";
}

void BM_DecryptAllBesideBareOpens(benchmark::State& state) {
    const Fixture& fixture = Fixture::shared();
    auto engine = syncedEngine(std::make_shared<MemoryVaultStorage>());
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto start = Clock::now();
        VaultClientTestAccess::decryptAll(*engine);
        const double seconds = secondsSince(start);
        ratios.push_back(seconds / bareOpens(fixture.sealedItems, fixture.vaultKey));
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = median(ratios);
}

// Each iteration unlocks a fresh engine over the synced cache and hashes the same password bare, in
// turns; the ratio is the median of the iterations' ratios.
void BM_UnlockBesideBareArgon2id(benchmark::State& state) {
    const Fixture& fixture = Fixture::shared();
    auto storage = std::make_shared<MemoryVaultStorage>();
    syncedEngine(storage); // leaves the full cache in storage
    const QByteArray password = fixture.password.toUtf8();
    const auto bare = [&] {
        unsigned char key[32];
        const auto start = Clock::now();
        if (crypto_pwhash(key, sizeof key, password.constData(), password.size(),
                          reinterpret_cast<const unsigned char*>(fixture.salt.constData()), 3, 67108864,
                          crypto_pwhash_ALG_ARGON2ID13) != 0)
            state.SkipWithError("Argon2id failed");
        const double seconds = secondsSince(start);
        sodium_memzero(key, sizeof key);
        return seconds;
    };
    std::vector<double> ratios, unlocks;
    bool oursFirst = true;
    for (auto _ : state) {
        auto engine = fixture.signedInEngine(storage);
        const double bareFirst = oursFirst ? 0 : bare();
        const auto start = Clock::now();
        awaitTask(engine->unlock(fixture.password));
        const double seconds = secondsSince(start);
        const double bareSeconds = oursFirst ? bare() : bareFirst;
        oursFirst = !oursFirst;
        ratios.push_back(seconds / bareSeconds);
        unlocks.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    const double ratio = median(ratios);
    state.counters["ratio"] = ratio;
    std::cout << "unlock, 10,000 items, median: " << median(unlocks) * 1000 << " ms\n";
    reportGoal("unlock / bare Argon2id of the same settings, 10,000 items, median", ratio, unlockGoal);
}

} // namespace

BENCHMARK(BM_FirstFullSync)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecryptAllBesideBareOpens)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_UnlockBesideBareArgon2id)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
