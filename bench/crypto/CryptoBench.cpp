// Our layer against libsodium called bare with the same settings; "ratio" is ours / bare.
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "bench/BenchGoal.h"

#include <QList>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sodium.h>
#include <vector>

using namespace quiventra;

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Runs f once and gives the seconds it took. What f returns is dropped here, so the derivation and
// opening steps wrap their results in DoNotOptimize themselves.
template <typename F> double timed(F&& f) {
    const auto start = Clock::now();
    f();
    return secondsOf(Clock::now() - start);
}

// Derives one key both ways in each iteration from the same password, salt and limits, so what
// separates the two times is the cost of our layer.
void DeriveMasterKeyVsPwhash(benchmark::State& state) {
    const QString password = QStringLiteral("correct horse battery staple");
    // Converted once before the loop, so the bare side's time holds the hash alone.
    const QByteArray utf8 = password.toUtf8();
    const QByteArray salt = VaultCrypto::randomSalt();
    const KdfParams kdf = KdfParams::defaults();
    double ours = 0, bare = 0;
    bool oursFirst = true; // alternate, so neither side always runs on a warm allocator and cache
    for (auto _ : state) {
        unsigned char out[32];
        auto runOurs = [&] {
            return timed(
                [&] { benchmark::DoNotOptimize(VaultCrypto::deriveMasterKey(password, salt, kdf)); });
        };
        auto runBare = [&] {
            return timed([&] {
                benchmark::DoNotOptimize(
                    crypto_pwhash(out, sizeof out, utf8.constData(), utf8.size(),
                                  reinterpret_cast<const unsigned char*>(salt.constData()), kdf.opslimit,
                                  kdf.memlimit, crypto_pwhash_ALG_ARGON2ID13));
            });
        };
        double o = 0, b = 0;
        if (oursFirst) {
            o = runOurs();
            b = runBare();
        } else {
            b = runBare();
            o = runOurs();
        }
        // Eight iterations, an even number, give each side the first turn four times.
        oursFirst = !oursFirst;
        ours += o;
        bare += b;
        // Only our derivation becomes the reported time; the loop's own clock would count the bare
        // call too.
        state.SetIterationTime(o);
    }
    // A ratio of the summed times: 4.4 s of ours over 4.0 s bare gives 1.1.
    state.counters["ratio"] = ours / bare;
}
BENCHMARK(DeriveMasterKeyVsPwhash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

constexpr int envelopeCount = 10000;
constexpr int plaintextBytes = 2048;
constexpr double sealGoal = 2;

// Each iteration seals, then opens, 10,000 envelopes of 2 KiB both ways, in turns; the ratios are the
// medians of the iterations' ratios.
void SealOpenVsBareAead(benchmark::State& state) {
    const SecretBytes key = VaultCrypto::generateVaultKey();
    const QByteArray plaintext(plaintextBytes, 'p');
    const QString label = QStringLiteral("quiventra:item:0b7e2f0c-52a5-4f51-9b55-7a4d3c2e1f00");
    const QByteArray ad = label.toUtf8();
    const auto* adBytes = reinterpret_cast<const unsigned char*>(ad.constData());
    const auto* message = reinterpret_cast<const unsigned char*>(plaintext.constData());

    QList<QString> envelopes(envelopeCount);
    // A box is laid out as a 24-byte nonce, the ciphertext and a 16-byte tag: 24 + 2048 + 16 =
    // 2088 bytes.
    QList<QByteArray> boxes(envelopeCount, QByteArray(24 + plaintextBytes + 16, '\0'));
    QByteArray opened(plaintextBytes, '\0');
    const auto sealOurs = [&] {
        return timed([&] {
            for (QString& envelope : envelopes)
                envelope = VaultCrypto::seal(key, plaintext, label);
        });
    };
    const auto sealBare = [&] {
        return timed([&] {
            for (QByteArray& box : boxes) {
                auto* out = reinterpret_cast<unsigned char*>(box.data());
                // The key is the same for the whole run, so each box needs a fresh nonce; it is
                // written to the front of the box, where openBare reads it back.
                randombytes_buf(out, 24);
                crypto_aead_xchacha20poly1305_ietf_encrypt(out + 24, nullptr, message, plaintextBytes,
                                                           adBytes, ad.size(), nullptr, out, key.data());
            }
        });
    };
    const auto openOurs = [&] {
        return timed([&] {
            for (const QString& envelope : envelopes)
                benchmark::DoNotOptimize(VaultCrypto::open(key, envelope, label));
        });
    };
    const auto openBare = [&] {
        return timed([&] {
            for (const QByteArray& box : boxes) {
                const auto* in = reinterpret_cast<const unsigned char*>(box.constData());
                // The length passed includes the tag, 2088 - 24 = 2064 bytes; every box is opened
                // into the same buffer, which needs room for the plaintext only.
                benchmark::DoNotOptimize(crypto_aead_xchacha20poly1305_ietf_decrypt(
                    reinterpret_cast<unsigned char*>(opened.data()), nullptr, nullptr, in + 24,
                    box.size() - 24, adBytes, ad.size(), in, key.data()));
            }
        });
    };
    std::vector<double> sealRatios, openRatios;
    double ours = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double seal = 0, bareSeal = 0, open = 0, bareOpen = 0;
        // Both branches seal before they open, because each open step reads what its own side
        // sealed in this iteration; only the order of the sides changes.
        if (oursFirst) {
            seal = sealOurs();
            bareSeal = sealBare();
            open = openOurs();
            bareOpen = openBare();
        } else {
            bareSeal = sealBare();
            seal = sealOurs();
            bareOpen = openBare();
            open = openOurs();
        }
        oursFirst = !oursFirst;
        sealRatios.push_back(seal / bareSeal);
        openRatios.push_back(open / bareOpen);
        ours += seal + open;
    }
    state.counters["open_ratio"] = bench::median(openRatios);
    // The 2.0 counts an envelope once sealed and once opened: 9 iterations make 180,000
    // operations, divided by our seconds alone, since the loop's time also holds the bare side.
    state.counters["envelopes_per_s"] = benchmark::Counter(2.0 * envelopeCount * state.iterations() / ours);
    bench::reportGoal(state, "seal_ratio", bench::median(sealRatios), sealGoal);
}
// With nine iterations the median is the fifth ratio in order, not a mean of two.
BENCHMARK(SealOpenVsBareAead)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
