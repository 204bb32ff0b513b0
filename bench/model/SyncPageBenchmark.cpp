// Reading sync pages: one shaped like the largest the server may send (34 MiB, 10,000 rows of sealed
// text) and a typical page of 500 rows. Timed: a page read as the sync reads it, from its bytes to its
// rows (SyncPageReader::fromBody, straight into rows where it can), beside simdjson's bare parse of the
// same bytes (goal: at most twice as long); printed beside them, the plain JSONValue::parseShared of
// the bytes (strings sharing the reply's buffer), which that reading falls back on. And the writer.
#include "QuiventraKit/api/SyncPageReader.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <iostream>
#include <random>

using namespace quiventra;

namespace {

QByteArray makeSyncPage(int rowCount, qsizetype sealedBytes) {
    std::mt19937 random(7);
    // Each row's "data" is an envelope: "v1." and base64 of nonce, ciphertext and tag.
    QByteArray sealed(sealedBytes, Qt::Uninitialized);
    JSONArray items;
    items.reserve(rowCount);
    for (int row = 0; row < rowCount; ++row) {
        for (char& byte : sealed)
            byte = static_cast<char>(random());
        items.append(JSONObject{
            {"id", QStringLiteral("%1-0d5c-4d8e-9a53-05f0e54f0c2b").arg(row, 8, 16, QLatin1Char('0'))},
            {"revision", row + 1},
            {"vaultId", nullptr},
            {"data", QStringLiteral("v1.") + Base64URL::encode(sealed)},
            {"deleted", false},
            {"updatedAt", "2024-01-01T00:00:00.000Z"},
        });
    }
    const JSONObject page{{"items", items},
                          {"folders", JSONArray{}},
                          {"vaults", JSONArray{}},
                          {"revision", rowCount},
                          {"hasMore", false}};
    return JSONValue(page).serialized();
}

enum Page { largest, typical };

constexpr double goalRatio = 2;

const QByteArray& syncPage(int which) {
    // 10,000 rows filling 34 MiB; 500 rows of about 1 KB, as a vault of ordinary items arrives.
    static const QByteArray largestPage = makeSyncPage(10000, (34 * 1024 * 1024 / 10000 - 200) * 3 / 4);
    static const QByteArray typicalPage = makeSyncPage(500, 600);
    return which == largest ? largestPage : typicalPage;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The counters come from the same run: "rows_ms" the sync's reading, "parse_ms" parseShared alone,
// "simdjson_ms" the bare parse; "ratio" is rows_ms / simdjson_ms, "parse_ratio" parse_ms / simdjson_ms.
void BM_SyncPageRead(benchmark::State& state) {
    const QByteArray& page = syncPage(static_cast<int>(state.range(0)));
    const simdjson::padded_string padded(page.constData(), static_cast<size_t>(page.size()));
    simdjson::dom::parser bareParser;
    simdjson::dom::element warm;
    if (bareParser.parse(padded).get(warm)) // every side warm from the first timed run
        state.SkipWithError("simdjson rejected the page");
    if (!SyncPageReader::read(page)) // the figure is of the reading straight into rows
        state.SkipWithError("the page was not read straight into rows");
    benchmark::DoNotOptimize(JSONValue::parseShared(page));
    double rows = 0, parse = 0, bare = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        SyncResponse read = SyncPageReader::fromBody(page);
        benchmark::DoNotOptimize(read);
        rows += secondsSince(start);

        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        JSONValue value = JSONValue::parseShared(page);
        benchmark::DoNotOptimize(value);
        parse += secondsSince(start);
        start = std::chrono::steady_clock::now();
        simdjson::dom::element root;
        if (bareParser.parse(padded).get(root))
            state.SkipWithError("simdjson rejected the page");
        benchmark::DoNotOptimize(root);
        bare += secondsSince(start);
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["simdjson_ms"] = bare / iterations * 1000;
    state.counters["rows_ms"] = rows / iterations * 1000;
    state.counters["parse_ms"] = parse / iterations * 1000;
    const double ratio = bare > 0 ? rows / bare : 0;
    const double parseRatio = bare > 0 ? parse / bare : 0;
    state.counters["ratio"] = ratio;
    state.counters["parse_ratio"] = parseRatio;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.size());
    std::cout << "sync page read into rows / warm simdjson parse, "
              << (state.range(0) == largest ? "34 MiB" : "500-row") << " page: " << ratio << " (goal "
              << goalRatio << ", " << (ratio <= goalRatio ? "met" : "missed")
              << "); JSONValue::parseShared / simdjson: " << parseRatio << "\n";
}
// Pinned: figures over a few runs of the large page swing.
BENCHMARK(BM_SyncPageRead)->ArgName("page")->Arg(largest)->Unit(benchmark::kMillisecond)->Iterations(16);
BENCHMARK(BM_SyncPageRead)->ArgName("page")->Arg(typical)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_SyncPageSerialize(benchmark::State& state) {
    const JSONValue value = JSONValue::parse(syncPage(largest));
    for (auto _ : state) {
        QByteArray written = value.serialized();
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * syncPage(largest).size());
}
BENCHMARK(BM_SyncPageSerialize)->Unit(benchmark::kMillisecond);

} // namespace
