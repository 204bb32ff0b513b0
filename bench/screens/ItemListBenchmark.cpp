// The item list of the main window over an unlocked vault of 10,000 items of about 1 KiB: building
// its model from the engine, switching the sidebar filter, one keystroke in the search box through
// to the redrawn list, and painting the rows in view. The list is the real column (model, view and
// row delegate) in a window of the main window's smallest size, drawn off screen, or on the X server
// of $DISPLAY when QT_QPA_PLATFORM is xcb; every figure ends with the list repainted, so the view's
// layout of the new rows is included.
#include "bench/BenchGoal.h"
#include "bench/engine/BenchAccount.h"
#include "tests/security/ManualTimerSource.h"

#include "App/design/Appearance.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassTransition.h"
#include "App/model/AppModel.h"
#include "App/model/MacState.h"
#include "App/screens/vault/ItemListColumn.h"
#include "App/screens/vault/ItemListModel.h"
#include "App/screens/vault/ItemListView.h"
#include "App/screens/vault/ListSearchField.h"
#include "QuiventraKit/engine/BackgroundWorkScope.h"
#include "QuiventraKit/security/MemoryPasteboard.h"
#include "QuiventraKit/security/SecureClipboard.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace quiventra;
using namespace quiventra::bench;

namespace {

// Logins with a user name each, every tenth a favourite, so that filters and searches select part
// of the vault.
VaultItem listItem(int index, const QDateTime& now) {
    VaultItem item = benchItem(index, now);
    item.login->username = QStringLiteral("user%1@example.com").arg(index);
    item.favorite = index % 10 == 0;
    return item;
}

// One account whose device cache holds the 10,000 items, an app model unlocked over it and the item
// list column shown off screen.
struct Fixture : BenchAccount {
    QTemporaryDir settingsDir;
    QSettings defaults{settingsDir.filePath("Quiventra.conf"), QSettings::IniFormat};
    MemoryPasteboard pasteboard;
    ManualTimerSource timers;
    SecureClipboard clipboard{pasteboard, timers};
    std::shared_ptr<MemoryVaultStorage> storage = std::make_shared<MemoryVaultStorage>();
    std::unique_ptr<AppModel> app;
    MacState state;
    std::unique_ptr<ItemListColumn> list;

    Fixture() {
        CachedVault cache = signedInCache();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < itemCount; ++i) {
            const VaultItem item = listItem(i, now);
            const QString envelope = VaultCrypto::seal(vaultKey, item.plaintextJSON(), AD::item(item.id));
            cache.items.insert(item.id, Row{item.id, i + 1, false, envelope.toUtf8(), item.updatedAt.toUtf8(),
                                            std::nullopt, std::nullopt});
        }
        storage->save(cache);
        AppModel::Environment environment;
        environment.defaults = &defaults;
        environment.makeVault = [this](const QUrl&) {
            return engine(storage);
        };
        environment.clipboard = &clipboard;
        environment.timers = &timers;
        app = std::make_unique<AppModel>(std::move(environment));
        test::awaitTask(app->vault().unlock(password));
        if (app->vault().items().size() != itemCount)
            throw std::runtime_error("the vault did not open with every item");
        list = std::make_unique<ItemListColumn>(*app, state);
        list->resize(336, 580);
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            list->setAttribute(Qt::WA_DontShowOnScreen);
        list->show();
        list->view()->viewport()->installEventFilter(&paints);
        QApplication::processEvents();
    }

    // Draws the rows in view now, laying out what changed first, as the next frame would.
    void redraw() const { list->view()->viewport()->repaint(); }

    // Counts the list's paints.
    struct PaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                ++count;
            return QObject::eventFilter(watched, event);
        }
    } paints;

    // Made on first use; released by main() while the application, which its widgets need, lives.
    static std::unique_ptr<Fixture>& slot() {
        static std::unique_ptr<Fixture> fixture;
        return fixture;
    }
    static Fixture& shared() {
        if (!slot())
            slot() = std::make_unique<Fixture>();
        return *slot();
    }
};

double fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// A model of all 10,000 items, made from the engine's list.
void BM_BuildListModel(benchmark::State& run) {
    Fixture& fixture = Fixture::shared();
    fixture.state.setSearch(QString());
    fixture.state.setFilter(VaultFilter::all());
    for (auto _ : run) {
        ItemListModel model(*fixture.app, fixture.state);
        benchmark::DoNotOptimize(model.rowCount());
    }
    run.counters["rows"] = itemCount;
}

// The sidebar's choice between all items and favourites (1,000 of them), through to the redrawn list.
void BM_FilterSwitch(benchmark::State& run) {
    Fixture& fixture = Fixture::shared();
    fixture.state.setSearch(QString());
    bool favorites = false;
    for (auto _ : run) {
        favorites = !favorites;
        fixture.state.setFilter(favorites ? VaultFilter::favorites() : VaultFilter::all());
        fixture.redraw();
    }
}

// One character typed or erased in the search box, from the field's text to the redrawn list. The
// narrow pair ("item 12", "item 123") lists 299 and 20 items, the broad one every item. Goal for the
// narrow pair: a median within 4 ms.
void BM_SearchKeystroke(benchmark::State& run) {
    Fixture& fixture = Fixture::shared();
    fixture.state.setFilter(VaultFilter::all());
    const bool broad = run.range(0) != 0;
    const QString shorter = broad ? QStringLiteral("ite") : QStringLiteral("item 12");
    const QString longer = broad ? QStringLiteral("item") : QStringLiteral("item 123");
    fixture.state.setSearch(shorter);
    bool typed = false;
    StepTimes times;
    for (auto _ : run) {
        typed = !typed;
        times.time([&] {
            fixture.list->searchField()->setText(typed ? longer : shorter);
            fixture.redraw();
        });
    }
    run.counters["rows"] = double(fixture.list->model().rowCount());
    if (!broad)
        reportGoal(run, "median_ms", times.median(), 4);
    fixture.state.setSearch(QString());
}

// The same keystroke through the event loop, as the program takes it: what the change asks to be
// laid out and painted (a delayed layout, the updates the view and its rows post), until nothing is
// left, with the list's paints per keystroke.
void BM_SearchKeystrokeToScreen(benchmark::State& run) {
    Fixture& fixture = Fixture::shared();
    fixture.state.setFilter(VaultFilter::all());
    fixture.state.setSearch(QStringLiteral("item 12"));
    const auto settle = [] {
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
    };
    settle();
    fixture.paints.count = 0;
    bool typed = false;
    StepTimes times;
    for (auto _ : run) {
        typed = !typed;
        times.time([&] {
            fixture.list->searchField()->setText(typed ? QStringLiteral("item 123")
                                                       : QStringLiteral("item 12"));
            settle();
        });
    }
    run.counters["median_ms"] = times.median();
    run.counters["paints_per_keystroke"] = double(fixture.paints.count) / double(run.iterations());
    fixture.state.setSearch(QString());
}

// The engine's search alone for the longer query of each pair: the share of a keystroke that is not
// the list's. Goal for the two-word query: a median within 1 ms.
void BM_EngineSearch(benchmark::State& run) {
    Fixture& fixture = Fixture::shared();
    const bool broad = run.range(0) != 0;
    const QString query = broad ? QStringLiteral("item") : QStringLiteral("item 123");
    StepTimes times;
    for (auto _ : run)
        times.time([&] { benchmark::DoNotOptimize(fixture.app->vault().search(query).size()); });
    if (!broad)
        reportGoal(run, "median_ms", times.median(), 1);
}

// The rows in view of the full list, painted again (as a scroll or a hover asks for).
void BM_PaintVisibleRows(benchmark::State& run) {
    Fixture& fixture = Fixture::shared();
    fixture.state.setSearch(QString());
    fixture.state.setFilter(VaultFilter::all());
    fixture.state.setSelectedItemID(fixture.app->vault().items().at(3).id);
    QWidget* viewport = fixture.list->view()->viewport();
    fixture.redraw();
    QImage target(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        target.fill(Qt::transparent);
        viewport->render(&target, {}, {}, QWidget::DrawChildren);
    }
    const int rowHeight = fixture.list->view()->sizeHintForRow(0);
    run.counters["visible_rows"] = double(viewport->height() + rowHeight - 1) / rowHeight;
}

} // namespace

BENCHMARK(BM_BuildListModel)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_FilterSwitch)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_SearchKeystroke)
    ->ArgName("broad")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_SearchKeystrokeToScreen)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_EngineSearch)
    ->ArgName("broad")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_PaintVisibleRows)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const BackgroundWorkScope backgroundWork;
    GlassFonts::registerFonts();
    GlassTransition::setMotionEnabled(false);
    Appearance::shared().setValues({});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture::slot().reset();
    return 0;
}
