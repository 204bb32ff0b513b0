// Decoding a sync reply into its records, beside the bare JSON parse of the same bytes: a typical
// 500-row page and a page of the largest size accepted (34 MiB, still 500 rows).
#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/api/SyncPageReader.h"
#include "QuiventraKit/crypto/Base64URL.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <random>

using namespace quiventra;

namespace {

constexpr int rowsPerPage = 500;

QByteArray makePage(qsizetype sealedBytesPerRow) {
    std::mt19937 random(11);
    QByteArray sealed(sealedBytesPerRow, Qt::Uninitialized);
    JSONArray items;
    for (int row = 0; row < rowsPerPage; ++row) {
        for (char& byte : sealed)
            byte = static_cast<char>(random());
        items.append(JSONObject{
            {"id", QStringLiteral("%1-0d5c-4d8e-9a53-05f0e54f0c2b").arg(row, 8, 16, QLatin1Char('0'))},
            {"revision", row + 1},
            {"deleted", false},
            {"data", QStringLiteral("v1.") + Base64URL::encode(sealed)},
            {"updatedAt", "2026-01-01T00:00:00.000Z"},
            {"vaultId", row % 3 ? JSONValue("9b2e4c1a-1111-4222-8333-444455556666") : JSONValue("default")},
        });
    }
    return JSONValue(JSONObject{{"revision", rowsPerPage}, {"items", items}, {"hasMore", true}}).serialized();
}

const QByteArray& page(int which) {
    static const QByteArray typical = makePage(600);
    // Largest accepted reply: 34 MiB of rows, each sealed text about 71 KB.
    static const QByteArray largest =
        makePage((APIClient::ResponseLimits::defaults().sync / rowsPerPage - 300) * 3 / 4);
    return which == 0 ? typical : largest;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Timed: the whole reply decode, as the sync decodes it. Counters from the same run: our JSON parse
// alone, simdjson's bare parse, and the decode time as a ratio of each.
void BM_SyncReplyDecode(benchmark::State& state) {
    const QByteArray& bytes = page(int(state.range(0)));
    const APIClient::Reply reply{200, bytes};
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    simdjson::dom::parser bareParser;
    simdjson::dom::element warm;
    if (bareParser.parse(padded).get(warm)) // both sides warm from the first timed run
        state.SkipWithError("simdjson rejected the page");
    benchmark::DoNotOptimize(JSONValue::parse(bytes));
    double decode = 0, parse = 0, bare = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        SyncResponse decoded = APIClient::decodeBody<SyncResponse>(reply, &SyncPageReader::fromBody);
        benchmark::DoNotOptimize(decoded);
        decode += secondsSince(start);

        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        JSONValue value = JSONValue::parse(bytes);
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
    const double n = double(state.iterations());
    state.counters["page_MiB"] = double(bytes.size()) / (1024 * 1024);
    state.counters["parse_ms"] = parse / n * 1000;
    state.counters["simdjson_ms"] = bare / n * 1000;
    state.counters["ratio_to_parse"] = parse > 0 ? decode / parse : 0;
    state.counters["parse_to_simdjson"] = bare > 0 ? parse / bare : 0;
    state.counters["ratio_to_simdjson"] = bare > 0 ? decode / bare : 0;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
// Pinned: a figure over few runs of the large page swings.
BENCHMARK(BM_SyncReplyDecode)->ArgName("largest")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_SyncReplyDecode)->ArgName("largest")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
