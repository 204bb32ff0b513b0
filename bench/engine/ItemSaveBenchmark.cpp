// Saving one item into a vault of 10,000 items of about 1 KiB, configured as the application is (the
// cache files in a directory, written by the engine's writer thread): the whole save against the
// local server with the GUI thread's own time and the bare round trip of the same upload reported
// beside it, and the local steps alone (stamping, sealing, the write-back into the sorted model and
// handing the snapshot to the writer).
#include "BenchAccount.h"

#include "QuiventraKit/engine/cache/FileVaultStorage.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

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

// The processor time this thread has used, in seconds: the GUI thread's share of a save, without
// the time it waits for the server or the writer thread works.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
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
            cache.items.insert(item.id, Row{item.id, i + 1, false, envelope.toUtf8(), item.updatedAt.toUtf8(),
                                            std::nullopt, std::nullopt});
            if (i == itemCount / 2) {
                edited = item;
                editedRevision = awaitTask(api().putItem(token, item.id, envelope, std::nullopt));
                cache.items[item.id].revision = editedRevision;
            }
        }
        cache.revision = editedRevision;
        // The server never gave the revisions of the rows it does not hold: it is not behind them.
        cache.highestRevision = editedRevision;
    }

    QTemporaryDir directory;

    // An unlocked engine over the cache files, as the application has it; synced, so that a run
    // starts from the server's latest copy of the edited item (earlier runs edited it).
    std::unique_ptr<VaultClient> unlockedEngine() const {
        auto storage = std::make_shared<FileVaultStorage>(directory.path());
        storage->save(cache);
        auto client = engine(storage, true);
        awaitTask(client->unlock(password));
        awaitTask(client->sync());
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

// The whole save of an edit; "gui_ms" the GUI thread's processor time in it, "roundTrip" a bare
// upload of an envelope of the same size under another id, "local" the save less that round trip
// (each per save).
void BM_SaveEditAgainstLocalServer(benchmark::State& state) {
    const Fixture& fixture = Fixture::shared();
    auto client = fixture.unlockedEngine();
    const APIClient api = fixture.api();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    double saving = 0, roundTrip = 0, gui = 0;
    int round = 0;
    for (auto _ : state) {
        VaultItem item = modelCopy(*client, fixture.edited.id);
        item.notes[0] = QLatin1Char(++round % 2 ? 'a' : 'b');
        const auto start = Clock::now();
        const double guiStart = threadSeconds();
        const SaveOutcome outcome = awaitTask(client->saveItem(item));
        gui += threadSeconds() - guiStart;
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
    state.counters["gui_ms"] = gui / saves * 1000;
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
