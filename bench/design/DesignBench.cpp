// Painting a 1160 by 740 window of the glass look: the backdrop, three panels (sidebar, list and
// detail) and twenty item-row-sized cards with shadows, once with every cache cold and once warm.
// Cold runs also report the share of their time that goes to blurring the shadows and to painting the
// backdrop's and the panels' gradients.
#include "App/design/Appearance.h"
#include "App/design/GlassBackdrop.h"
#include "App/design/GlassPanel.h"
#include "App/design/ShadowCache.h"
#include "QuiventraKit/engine/BackgroundWorkScope.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace quiventra;

namespace {

constexpr QSize windowSize(1160, 740);
constexpr double panelRadius = 22, cardRadius = 14;

struct GlassWindow {
    QWidget window;
    QList<GlassPanel*> surfaces;

    GlassWindow() {
        // Never shown: render() alone paints it, so no event-loop paint warms a cache beforehand.
        window.resize(windowSize);
        new GlassBackdrop(true, &window);
        const QRect panels[] = {{14, 14, 260, 712}, {286, 14, 380, 712}, {678, 14, 468, 712}};
        for (const QRect& geometry : panels)
            place(new GlassPanel(panelRadius, 16, true, &window), geometry);
        for (int i = 0; i < 20; ++i)
            place(new GlassPanel(cardRadius, 10, true, &window), QRect(298, 30 + i * 34, 356, 30));
    }

    void place(GlassPanel* surface, const QRect& geometry) {
        surface->setGeometry(geometry);
        surfaces.append(surface);
    }

    void paint(QImage& target) {
        target.fill(Qt::transparent);
        window.render(&target, {}, {}, QWidget::DrawChildren);
    }
};

double timedPaint(GlassWindow& glass, QImage& target) {
    QElapsedTimer timer;
    timer.start();
    glass.paint(target);
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Each iteration paints a new window with no cache warm (the time reported), then a second new
// window with the shadows cached, then that window again with its backdrop and panel pictures kept:
// the differences are the shares of blurring shadows and of painting the gradients.
void runCold(benchmark::State& state) {
    Appearance::shared().setScheme(state.range(0) ? ColorScheme::dark : ColorScheme::light);
    QImage target(windowSize, QImage::Format_ARGB32_Premultiplied);
    double cold = 0, shadowsWarm = 0, allWarm = 0;
    for (auto _ : state) {
        ShadowCache::clear();
        double frame = 0;
        {
            GlassWindow glass;
            frame = timedPaint(glass, target);
        }
        GlassWindow glass;
        const double withShadows = timedPaint(glass, target);
        const double warm = timedPaint(glass, target);
        state.SetIterationTime(frame);
        cold += frame;
        shadowsWarm += withShadows;
        allWarm += warm;
    }
    state.counters["shadow_share"] = (cold - shadowsWarm) / cold;
    state.counters["gradient_share"] = (shadowsWarm - allWarm) / cold;
}

void runWarm(benchmark::State& state) {
    Appearance::shared().setScheme(state.range(0) ? ColorScheme::dark : ColorScheme::light);
    GlassWindow glass;
    QImage target(windowSize, QImage::Format_ARGB32_Premultiplied);
    glass.paint(target);
    for (auto _ : state) {
        glass.paint(target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["shadow_blurs"] = ShadowCache::renderCount();
}

// The gradients alone: the backdrop's over the whole window, then the fills and rims of the surfaces.
void paintBackdrop(benchmark::State& state) {
    const BackdropLook look = BackdropLook::resolve(true, GlassEnvironment::current(), false);
    QImage target(windowSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        GlassBackdrop::paint(painter, QRectF(QPointF(), QSizeF(windowSize)), look);
    }
}

void paintSurfaces(benchmark::State& state) {
    GlassWindow glass;
    const PanelLook look = PanelLook::resolve(GlassEnvironment::current(), true);
    QImage target(windowSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        for (const GlassPanel* surface : glass.surfaces)
            GlassPanel::paint(painter, QRectF(surface->geometry()), surface->radius(), look);
    }
}

} // namespace

// On a shared machine the fastest of several repetitions (--benchmark_repetitions=5) is the figure
// least disturbed by other work.
double fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

BENCHMARK(runCold)
    ->ArgName("dark")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(paintBackdrop)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(paintSurfaces)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(runWarm)
    ->ArgName("dark")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const BackgroundWorkScope backgroundWork;
    Appearance::shared().setValues({});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
