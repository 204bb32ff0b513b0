#pragma once

#include "tests/appmodel/AppModelFixture.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/MessageBoxes.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassField.h"
#include "App/design/GlassRoot.h"
#include "App/design/GlassText.h"
#include "App/screens/settings/MacSettingsView.h"
#include "App/screens/settings/NeedsUnlockedVault.h"
#include "App/screens/settings/UnlockedVaultGate.h"

#include <QDir>
#include <QVBoxLayout>

#include <memory>

namespace quiventra::test {

// The settings window's content over an account on the local server, in a window of its own on
// the opaque backdrop; the vault starts locked, as a program does with a signed-in account.
class SettingsWindowTest : public AppModelTest {
protected:
    std::unique_ptr<QWidget> window;
    MacSettingsView* view = nullptr;
    int mainWindowOpened = 0;

    void SetUp() override {
        AppModelTest::SetUp();
        window = std::make_unique<QWidget>();
        new GlassBackdrop(false, window.get());
        GlassRoot::apply(window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new MacSettingsView(
            *app, [this] { ++mainWindowOpened; }, window.get());
        layout->addWidget(view);
        window->show();
    }

    void TearDown() override {
        window.reset(); // the screens go before the app model they use
        AppModelTest::TearDown();
    }

    void logOut() { quiventra::test::awaitTask(vault().logout()); }

    // The tab's content once it is on screen.
    template <typename Content = QWidget> Content* open(MacSettingsTab tab) {
        view->selectTab(tab);
        return dynamic_cast<Content*>(view->tabContent(tab));
    }

    bool shows(const QWidget* widget) const { return widget && widget->isVisibleTo(window.get()); }

    // The shown widget of that type and name inside `in`, if any.
    template <typename Widget = QWidget> Widget* named(const QObject& in, const QString& name) const {
        for (Widget* widget : in.findChildren<Widget*>(name))
            if (shows(widget))
                return widget;
        return nullptr;
    }

    // Whether a shown text of `in` reads so.
    bool showsText(const QObject& in, const QString& text) const {
        for (GlassText* label : in.findChildren<GlassText*>())
            if (label->text() == text && shows(label))
                return true;
        return false;
    }

    // The gate of a gated tab, while it shows.
    NeedsUnlockedVault* gate(MacSettingsTab tab) const {
        auto* gated = dynamic_cast<UnlockedVaultGate*>(view->tabContent(tab));
        return gated && shows(gated->gate()) ? gated->gate() : nullptr;
    }

    static void type(GlassField* field, const QString& text) {
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Renders a widget in both schemes as <build>/screens/settings-<name>-dark/-light.png.
    static void shoot(QWidget& widget, const QString& name) {
        QDir screens(Gallery::directory());
        screens.cdUp();
        screens.mkpath(QStringLiteral("screens"));
        screens.cd(QStringLiteral("screens"));
        for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
            const QImage image = Gallery::render(widget, scheme);
            const QString suffix =
                scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            EXPECT_TRUE(image.save(screens.filePath(QStringLiteral("settings-") + name + suffix + ".png")));
        }
    }
};

} // namespace quiventra::test
