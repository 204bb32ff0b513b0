// What a user waits for at start: a new process of the desktop program over a local cache of
// 10,000 items (about 1 KiB each) until its main window is first painted, locked; and from an unlock
// with the master password (key derivation included) until the vault is first painted, with the
// resident memory of the process then; and the memory each item adds, from the same unlock over a
// cache of 1,000 items. Each iteration is a fresh process: this executable started again as the
// program (StartupChild). The cache names a server where nothing listens, so no sync takes part.
// The locked window needs only the cache's head; its rows are read on a worker from the start, and
// the unlock, begun at once after the first paint here, waits for what is left of that read.
// The program runs in a session as a desktop's: where this process has no session bus, it gets one
// of its own with a keyring on it; without a bus each start would spawn dbus-launch to look for one,
// which no desktop session waits for.
// Goals: first paint within 150 ms, resident memory after the unlock within 125 MB, at most 6 KB
// of memory per item.
#include "StartupChild.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/BackgroundWorkScope.h"
#include "QuiventraKit/engine/account/KeyChecks.h"
#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/model/VaultID.h"
#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/platform/VaultPaths.h"
#include "tests/support/GnomeKeyring.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

using namespace quiventra;

namespace {

constexpr int itemCount = 10000;
constexpr int smallItemCount = 1000; // the other cache, for the memory each item adds
constexpr double firstPaintGoalMs = 150;
constexpr double residentGoalMB = 125;
constexpr double perItemGoalKB = 6;

// A home of its own for the program: settings, cache and runtime folder, and the cache itself.
struct ProgramHome {
    QTemporaryDir root;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    explicit ProgramHome(int items) {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString dir = root.filePath(QString::fromLatin1(name));
            QDir().mkpath(dir);
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            environment.insert(QString::fromLatin1(name), dir);
            qputenv(name, dir.toLocal8Bit()); // where the cache below is written
        }
        // Without a display the program paints into memory, as it would on screen.
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        FileVaultStorage(VaultPaths::cacheDirectory(VaultPaths::appGroup), VaultPaths::privateDirectory())
            .save(makeCache(items));
    }

    static CachedVault makeCache(int items) {
        const QByteArray salt(16, 's');
        const SecretBytes vaultKey = VaultCrypto::generateVaultKey();
        const VaultCrypto::Subkeys keys = VaultCrypto::deriveSubkeys(VaultCrypto::deriveMasterKey(
            QString::fromLatin1(bench::benchPassword), salt, KdfParams::defaults()));
        Account account;
        account.id = VaultID::newID();
        account.email = QStringLiteral("bench@example.com");
        account.kdf = KdfParams::defaults();
        account.salt = Base64URL::encode(salt);
        account.protectedVaultKey = VaultCrypto::seal(keys.kek, vaultKey.view(), AD::vaultKey);
        account.createdAt = QStringLiteral("2024-01-01T00:00:00.000Z");
        // Port 9 of this computer: refused at once, so the program works offline.
        CachedVault cache(QStringLiteral("http://127.0.0.1:9"), account);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
        for (int i = 0; i < items; ++i) {
            VaultItem item(ItemType::login, QStringLiteral("Item %1").arg(i), VaultID::newID(), now);
            item.notes = QString(900, QLatin1Char('n'));
            cache.items.insert(
                item.id, Row{item.id, i + 1, false,
                             VaultCrypto::seal(vaultKey, item.plaintextJSON(), AD::item(item.id)).toUtf8(),
                             "2024-01-01T00:00:00.000Z", std::nullopt, std::nullopt});
        }
        cache.revision = items;
        cache.lastSyncAt = QStringLiteral("2024-01-01T00:00:00.000Z");
        cache.sealedSession = KeyChecks::sealSession(QStringLiteral("bench-token"), vaultKey, account.id);
        return cache;
    }
};

ProgramHome& home(int items = itemCount) {
    static ProgramHome large(itemCount);
    static ProgramHome small(smallItemCount);
    return items == itemCount ? large : small;
}

// One run of the program; its lines as it wrote them, and the time until its first line.
struct Run {
    QList<QByteArray> lines;
    double firstLineMs = 0;
    bool ok = false;
};

Run runProgram(const char* mode, int expectedLines, int items = itemCount) {
    Run run;
    QProcess program;
    program.setProcessEnvironment(home(items).environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
    while (run.lines.size() < expectedLines && program.waitForReadyRead(30000)) {
        while (program.canReadLine()) {
            if (run.lines.isEmpty())
                run.firstLineMs = clock.nsecsElapsed() / 1e6;
            run.lines.append(program.readLine().trimmed());
        }
    }
    program.waitForFinished(10000);
    run.ok = run.lines.size() >= expectedLines && run.lines.first() == "painted";
    return run;
}

double valueOf(const QList<QByteArray>& lines, const QByteArray& key) {
    for (const QByteArray& line : lines)
        if (line.startsWith(key + ' '))
            return line.mid(key.size() + 1).toDouble();
    return -1;
}

void report(const char* figure, double value, double goal, const char* unit) {
    std::cout << figure << ": " << value << ' ' << unit << " (goal " << goal << ' ' << unit << ", "
              << (value <= goal ? "met" : "missed") << ")\n";
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

void BM_ColdStartToLockedWindow(benchmark::State& state) {
    std::vector<double> firstPaints;
    for (auto _ : state) {
        const Run run = runProgram("--locked", 1);
        if (!run.ok) {
            state.SkipWithError("the program did not paint its window");
            return;
        }
        state.SetIterationTime(run.firstLineMs / 1000);
        firstPaints.push_back(run.firstLineMs);
    }
    report("first painted window, locked, 10,000 items (median)", median(firstPaints), firstPaintGoalMs,
           "ms");
}
BENCHMARK(BM_ColdStartToLockedWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// An unlock and its first painted vault: the time and the resident memory then.
struct Unlocked {
    double ms = -1;
    double residentMB = -1;
};

std::optional<Unlocked> unlockProgram(int items) {
    const Run run = runProgram("--unlock", 3, items);
    const Unlocked unlocked{valueOf(run.lines, "unlocked"), valueOf(run.lines, "rss_kb") / 1024};
    if (!run.ok || unlocked.ms < 0 || unlocked.residentMB < 0)
        return std::nullopt;
    return unlocked;
}

// Timed: the unlock of 10,000 items. Each iteration also unlocks the cache of 1,000 items, and the
// memory each item adds is the difference of the two resident sizes over the 9,000 items between.
void BM_UnlockToFirstPaintedVault(benchmark::State& state) {
    std::vector<double> unlockMs, residentMB, perItemKB;
    for (auto _ : state) {
        const std::optional<Unlocked> large = unlockProgram(itemCount);
        const std::optional<Unlocked> small = unlockProgram(smallItemCount);
        if (!large || !small) {
            state.SkipWithError("the program did not paint its unlocked vault");
            return;
        }
        state.SetIterationTime(large->ms / 1000);
        unlockMs.push_back(large->ms);
        residentMB.push_back(large->residentMB);
        perItemKB.push_back((large->residentMB - small->residentMB) * 1024 / (itemCount - smallItemCount));
    }
    state.counters["rss_MB"] = median(residentMB);
    state.counters["per_item_KB"] = median(perItemKB);
    std::cout << "unlock to first painted vault, 10,000 items (median): " << median(unlockMs) << " ms\n";
    report("resident memory after unlocking 10,000 items (median)", median(residentMB), residentGoalMB, "MB");
    report("memory per item after unlock (median)", median(perItemKB), perItemGoalKB, "KB");
}
BENCHMARK(BM_UnlockToFirstPaintedVault)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--locked") == 0 || std::strcmp(argv[1], "--unlock") == 0))
        return bench::runStartupChild(argc, argv, std::strcmp(argv[1], "--unlock") == 0);
    QCoreApplication application(argc, argv);
    const BackgroundWorkScope backgroundWork;
    std::optional<test::GnomeKeyring> keyring;
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        keyring.emplace();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
