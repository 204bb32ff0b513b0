// Saving one item into a vault of 10,000 items of about 1 KiB: the whole save against the local
// server with the bare round trip of the same upload reported beside it, and the local steps alone
// (stamping, sealing, the write-back into the sorted model and the cache save into memory storage).
#include "BenchAccount.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace quiventra {

// Reaches the private write steps that a save runs between its checks and its upload.
struct VaultClientTestAccess {
    static QString stamp(const VaultClient& client, const VaultItem& item) {
        return client.nextUpdatedAt({item.updatedAt});
    }
    static QString seal(const VaultItem& item, const SecretBytes& key) {
        return VaultClient::seal(item, key);
    }
    static void store(VaultClient& client, VaultItem item, const QString& envelope, qint64 revision,
                      const QString& updatedAt) {
        client.store(std::move(item), envelope, revision, updatedAt);
    }
};

} // namespace quiventra

using namespace quiventra;
using namespace quiventra::bench;
using test::awaitTask;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One account on one server; the 10,000 items go straight into the device's cache (the server only
// holds the item that is saved), so setting up takes no 10,000 uploads.
struct Fixture : BenchAccount {
    CachedVault cache = signedInCache();
    VaultItem edited; // on the server and in the cache
    qint64 editedRevision = 0;

    Fixture() {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < itemCount; ++i) {
            const VaultItem item = benchItem(i, now);
            const QString envelope = VaultCrypto::seal(vaultKey, item.plaintextJSON(), AD::item(item.id));
            cache.items.insert(
                item.id, Row{item.id, i + 1, false, envelope, item.updatedAt, std::nullopt, std::nullopt});
            if (i == itemCount / 2) {
                edited = item;
                editedRevision = awaitTask(api().putItem(token, item.id, envelope, std::nullopt));
                cache.items[item.id].revision = editedRevision;
            }
        }
        cache.revision = editedRevision;
    }

    // An unlocked engine over a fresh copy of the full cache.
    std::unique_ptr<VaultClient> unlockedEngine() const {
        auto client = engine(std::make_shared<MemoryVaultStorage>(cache));
        awaitTask(client->unlock(password));
        return client;
    }

    static Fixture& shared() {
        static Fixture fixture;
        return fixture;
    }
};

VaultItem modelCopy(const VaultClient& client, const QString& id) {
    std::optional<VaultItem> item = client.item(id);
    if (!item)
        throw std::runtime_error("the saved item left the model");
    return std::move(*item);
}

// The whole save of an edit; "roundTrip" is a bare upload of an envelope of the same size under
// another id, "local" the save less that round trip (both per save).
void BM_SaveEditAgainstLocalServer(benchmark::State& state) {
    const Fixture& fixture = Fixture::shared();
    auto client = fixture.unlockedEngine();
    const APIClient api = fixture.api();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    double saving = 0, roundTrip = 0;
    int round = 0;
    for (auto _ : state) {
        VaultItem item = modelCopy(*client, fixture.edited.id);
        item.notes[0] = QLatin1Char(++round % 2 ? 'a' : 'b');
        const auto start = Clock::now();
        const SaveOutcome outcome = awaitTask(client->saveItem(item));
        const double seconds = secondsSince(start);
        if (outcome.conflict)
            state.SkipWithError("the save met a conflict");
        saving += seconds;
        state.SetIterationTime(seconds);

        const VaultItem other = benchItem(round, now);
        const QString envelope =
            VaultCrypto::seal(fixture.vaultKey, other.plaintextJSON(), AD::item(other.id));
        const auto bareStart = Clock::now();
        awaitTask(api.putItem(fixture.token, other.id, envelope, std::nullopt));
        roundTrip += secondsSince(bareStart);
    }
    const double saves = static_cast<double>(state.iterations());
    state.counters["roundTrip_ms"] = roundTrip / saves * 1000;
    state.counters["local_ms"] = (saving - roundTrip) / saves * 1000;
}

// The local steps of the same save, without the network: stamp, seal, write-back and cache save.
void BM_SaveLocalSteps(benchmark::State& state) {
    const Fixture& fixture = Fixture::shared();
    auto client = fixture.unlockedEngine();
    qint64 revision = fixture.editedRevision;
    double stamping = 0, sealing = 0, storing = 0;
    for (auto _ : state) {
        VaultItem item = modelCopy(*client, fixture.edited.id);
        const auto start = Clock::now();
        const QString updatedAt = VaultClientTestAccess::stamp(*client, item);
        item.updatedAt = updatedAt;
        const auto stamped = Clock::now();
        const QString envelope = VaultClientTestAccess::seal(item, fixture.vaultKey);
        const auto sealed = Clock::now();
        item.revision = ++revision;
        VaultClientTestAccess::store(*client, std::move(item), envelope, revision, updatedAt);
        const auto stored = Clock::now();
        stamping += std::chrono::duration<double>(stamped - start).count();
        sealing += std::chrono::duration<double>(sealed - stamped).count();
        storing += std::chrono::duration<double>(stored - sealed).count();
    }
    const double saves = static_cast<double>(state.iterations());
    state.counters["stamp_us"] = stamping / saves * 1e6;
    state.counters["seal_us"] = sealing / saves * 1e6;
    state.counters["store_us"] = storing / saves * 1e6;
}

} // namespace

BENCHMARK(BM_SaveEditAgainstLocalServer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(BM_SaveLocalSteps)->Unit(benchmark::kMillisecond)->Iterations(50);
