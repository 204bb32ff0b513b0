#pragma once

#include "tests/appmodel/AppModelFixture.h"

#include "App/desktop/QuiventraMacApp.h"
#include "App/desktop/RootView.h"
#include "App/desktop/RouteScreens.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace quiventra::test {

// Screens that count how often each route was made; each is a plain widget named after its route,
// and the vault's holds a text field for the copy command.
struct CountingScreens {
    int signIn = 0;
    int unlock = 0;
    int vault = 0;
    std::function<void(QWidget&)> decorateVault;

    RootView::Screens screens() {
        return {make("route.signIn", signIn), make("route.unlock", unlock), [this](QWidget* parent) {
                    ++vault;
                    auto* screen = new QWidget(parent);
                    screen->setObjectName("route.vault");
                    if (decorateVault)
                        decorateVault(*screen);
                    return screen;
                }};
    }

    static RootView::ScreenFactory make(const char* name, int& count) {
        return [name, &count](QWidget* parent) {
            ++count;
            auto* screen = new QWidget(parent);
            screen->setObjectName(name);
            return screen;
        };
    }
};

// The application over this test's engine, settings, clipboard, timers and clock, in place of the
// test's own app model, with the scenes `scenes` makes and the device's event sources `sources` makes.
class ProgramTest : public AppModelTest {
protected:
    using MakeScenes = std::function<QuiventraMacApp::Scenes(AppModel&, MacState&)>;

    std::unique_ptr<QuiventraMacApp>
    makeProgram(MakeScenes scenes, std::function<MacActivityMonitor::Sources()> sources = nullptr) {
        app.reset(); // the application makes its own
        AppModel::Environment environment;
        environment.defaults = &defaults;
        environment.makeVault = [this](const QUrl&) {
            return engineOn(storage);
        };
        environment.clipboard = &clipboard;
        environment.timers = &timers;
        environment.clock = [this] {
            return now;
        };
        return std::make_unique<QuiventraMacApp>(std::move(environment), std::move(sources),
                                                 std::move(scenes));
    }
};

// Lets widgets that were discarded with deleteLater() go.
inline void deleteDiscarded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The program with its own screens over this test's engine, made by startProgram(); its syncs end
// before it goes.
class ProgramScreensTest : public ProgramTest {
protected:
    std::unique_ptr<QuiventraMacApp> program;

    void startProgram() {
        program = makeProgram([](AppModel& model, MacState& state) {
            return QuiventraMacApp::Scenes{routeScreens(model, state), {}, {}};
        });
    }

    void TearDown() override {
        if (program) {
            EXPECT_TRUE(eventually([&] { return !vault().isSyncing(); }));
            program.reset();
            deleteDiscarded();
        }
        ProgramTest::TearDown();
    }

    VaultClient& vault() const { return program->app().vault(); }
    MainWindow& main() const { return program->mainWindow(); }
};

} // namespace quiventra::test
