// The engine against the local server with a vault of 10,000 items of about 1 KiB: a first full sync
// (20 pages) with decryption beside a bare libcurl fetch of the same pages on one kept-alive
// connection (goal: at most twice as long); decrypting the cache beside bare XChaCha20-Poly1305
// opens of the same envelopes, and an unlock beside a bare Argon2id hash with the account's
// settings (goal: at most 1.2 times the bare hash, the median of the iterations). One download holds at most
// VaultLimits::maxRows (10,000) rows, so a vault of 50,000 items cannot be synced at once; the merge at
// 50,000 rows is in bench_engine.
#include "BenchAccount.h"
#include "bench/BenchGoal.h"

#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sodium.h>

#include <chrono>
#include <iostream>
#include <stdexcept>
#include <vector>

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

constexpr double syncGoalRatio = 2;
constexpr double unlockGoalRatio = 1.2;

// One account on a server of its own for the whole run, filled once.
struct Fixture : BenchAccount {
    int items;
    QList<std::pair<QString, QString>> sealedItems; // id and envelope

    explicit Fixture(int items) : items(items) {
        const APIClient client = api();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < items; ++i) {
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
        static Fixture fixture(itemCount);
        return fixture;
    }
};

size_t appendTo(char* data, size_t size, size_t count, void* buffer) {
    static_cast<QByteArray*>(buffer)->append(data, qsizetype(size * count));
    return size * count;
}

// Lets the thread pool finish what the last step left running there (the engine hands freed memory
// back on the pool after an unlock or a sync), so that each timed step starts beside an idle pool.
void settle() {
    QThreadPool::globalInstance()->waitForDone();
}

// The pages of a first full sync fetched with libcurl alone, one after the other on one kept-alive
// connection, as the engine asks for them: nothing is decoded but the cursor of the next page.
class BareFetch {
public:
    explicit BareFetch(const Fixture& fixture)
        : m_curl(curl_easy_init()), m_authorization(("Authorization: Bearer " + fixture.token).toUtf8()),
          m_base(fixture.url.toString().toUtf8() + "/api/v1/sync?since="),
          m_limit("&limit=" + QByteArray::number(APIClient::syncPageLimit)) {
        m_headers = curl_slist_append(nullptr, m_authorization.constData());
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &appendTo);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_body);
        for (qint64 cursor = 0;;) { // the cursors, read once outside the timed fetches
            m_cursors.append(cursor);
            const JSONObject page = JSONValue::parseObject(get(cursor));
            if (!page.boolValue("hasMore").value_or(false))
                break;
            cursor = page.intValue("revision").value_or(0);
        }
    }
    ~BareFetch() {
        curl_slist_free_all(m_headers);
        curl_easy_cleanup(m_curl);
    }
    BareFetch(const BareFetch&) = delete;
    BareFetch& operator=(const BareFetch&) = delete;

    // Seconds for every page.
    double fetchAll() {
        const auto start = Clock::now();
        for (const qint64 cursor : m_cursors)
            benchmark::DoNotOptimize(get(cursor).size());
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    const QByteArray& get(qint64 cursor) {
        m_body.clear();
        const QByteArray url = m_base + QByteArray::number(cursor) + m_limit;
        curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
        long status = 0;
        if (curl_easy_perform(m_curl) != CURLE_OK ||
            curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
            throw std::runtime_error("a bare sync page failed");
        return m_body;
    }

    CURL* m_curl;
    curl_slist* m_headers = nullptr;
    QByteArray m_authorization;
    QByteArray m_base;
    QByteArray m_limit;
    QByteArray m_body;
    QList<qint64> m_cursors;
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

// Timed: the engine's sync. The bare fetch of the same pages runs in every iteration too.
void BM_FirstFullSync(benchmark::State& state) {
    const Fixture& fixture = Fixture::shared();
    BareFetch bareFetch(fixture);
    double ours = 0, bare = 0;
    for (auto _ : state) {
        auto engine = fixture.signedInEngine(std::make_shared<MemoryVaultStorage>());
        awaitTask(engine->unlock(fixture.password));
        settle();
        const auto start = Clock::now();
        const SyncResult result = awaitTask(engine->sync());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (engine->items().size() != fixture.items)
            state.SkipWithError("the sync did not bring every item");
        benchmark::DoNotOptimize(result);
        state.SetIterationTime(seconds);
        ours += seconds;
        bare += bareFetch.fetchAll();
    }
    const double runs = double(state.iterations());
    state.counters["items"] = fixture.items;
    state.counters["bare_fetch_ms"] = bare / runs * 1000;
    reportGoal(state, "ratio", ours / bare, syncGoalRatio);
}

void BM_DecryptAllBesideBareOpens(benchmark::State& state) {
    const Fixture& fixture = Fixture::shared();
    auto engine = syncedEngine(std::make_shared<MemoryVaultStorage>());
    double ours = 0, bare = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        VaultClientTestAccess::decryptAll(*engine);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        ours += seconds;
        bare += bareOpens(fixture.sealedItems, fixture.vaultKey);
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = ours / bare;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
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
        settle();
        const auto start = Clock::now();
        if (crypto_pwhash(key, sizeof key, password.constData(), password.size(),
                          reinterpret_cast<const unsigned char*>(fixture.salt.constData()), 3, 67108864,
                          crypto_pwhash_ALG_ARGON2ID13) != 0)
            state.SkipWithError("Argon2id failed");
        const double seconds = secondsSince(start);
        sodium_memzero(key, sizeof key);
        return seconds;
    };
    std::vector<double> ratios, unlocks, bares;
    bool oursFirst = true;
    for (auto _ : state) {
        settle();
        auto engine = fixture.signedInEngine(storage);
        const double bareBefore = oursFirst ? 0 : bare();
        const auto start = Clock::now();
        awaitTask(engine->unlock(fixture.password));
        const double seconds = secondsSince(start);
        const double bareSeconds = oursFirst ? bare() : bareBefore;
        oursFirst = !oursFirst;
        ratios.push_back(seconds / bareSeconds);
        unlocks.push_back(seconds);
        bares.push_back(bareSeconds);
        state.SetIterationTime(seconds);
    }
    state.counters["unlock_ms"] = median(unlocks) * 1000;
    state.counters["bare_ms"] = median(bares) * 1000;
    reportGoal(state, "ratio", median(ratios), unlockGoalRatio);
}

} // namespace

BENCHMARK(BM_FirstFullSync)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_DecryptAllBesideBareOpens)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_UnlockBesideBareArgon2id)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
