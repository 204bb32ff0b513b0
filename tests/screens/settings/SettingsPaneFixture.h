#pragma once

#include "tests/appmodel/AppModelFixture.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/support/MessageBoxes.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassRoot.h"
#include "App/design/GlassSymbolLabel.h"

#include <QInputMethodEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace quiventra::test {

// A settings pane over an unlocked vault on the local server, in a window of the settings tab's
// size, with what its tests look for: buttons by title, fields by prompt, what shows.
class SettingsPaneTest : public AppModelTest {
protected:
    static constexpr QSize paneSize{560, 470};

    std::unique_ptr<QWidget> window;

    void SetUp() override {
        AppModelTest::SetUp();
        unlockApp();
    }

    void TearDown() override {
        window.reset(); // the panes go before the app model they use
        AppModelTest::TearDown();
    }

    // Puts the pane alone into a new window on the settings window's opaque backdrop and shows it.
    template <typename Pane> Pane* show() {
        window = std::make_unique<QWidget>();
        new GlassBackdrop(false, window.get());
        GlassRoot::apply(window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* pane = new Pane(*app, window.get());
        layout->addWidget(pane);
        window->resize(paneSize);
        window->show();
        return pane;
    }

    bool shows(const QWidget* widget) const { return widget && widget->isVisibleTo(window.get()); }

    template <typename Widget = QWidget> Widget* named(const QWidget& in, const QString& name) const {
        auto* widget = in.findChild<Widget*>(name);
        return widget && widget->isVisibleTo(window.get()) ? widget : nullptr;
    }

    // The shown button with this title, if exactly one.
    template <typename Button = GlassButton> Button* button(const QWidget& in, const QString& title) const {
        Button* found = nullptr;
        for (Button* candidate : in.findChildren<Button*>())
            if (candidate->text() == title && candidate->isVisibleTo(window.get())) {
                if (found)
                    return nullptr;
                found = candidate;
            }
        return found;
    }

    // The shown field with this prompt, if exactly one.
    GlassField* field(const QWidget& in, const QString& prompt) const {
        GlassField* found = nullptr;
        for (GlassField* candidate : in.findChildren<GlassField*>())
            if (candidate->placeholderText() == prompt && candidate->isVisibleTo(window.get())) {
                if (found)
                    return nullptr;
                found = candidate;
            }
        return found;
    }

    // Types into the field as a user does, replacing what it held; text beyond printable ASCII comes
    // as an input method's commit (a keyboard layout, an emoji picker, a paste).
    static void type(GlassField* field, const QString& text) {
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u' ' && c.unicode() < 0x7f; });
        if (ascii) {
            QTest::keyClicks(field, text);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(field, &commit);
        }
    }

    // The text of the shown label named so, empty when none shows.
    QString labelText(const QWidget& in, const QString& name) const {
        auto* label = named<GlassSymbolLabel>(in, name);
        return label ? label->text() : QString();
    }

    // Whether a label with this text and symbol shows.
    bool labelShown(const QWidget& in, const QString& text, const QString& systemImage) const {
        for (GlassSymbolLabel* label : in.findChildren<GlassSymbolLabel*>())
            if (label->text() == text && label->systemImage() == systemImage && shows(label))
                return true;
        return false;
    }

    // Renders the pane's window in both schemes into the gallery as settings-<name>-dark/-light.png,
    // as tall as asked so that a long form shows whole.
    void shoot(const QString& name, int height = paneSize.height()) const {
        window->resize(paneSize.width(), height);
        for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light})
            Gallery::shoot(*window, QStringLiteral("settings-") + name, scheme);
        window->resize(paneSize);
    }
    // The same for a question the pane opened.
    static void shoot(AlertDialog& box, const QString& name) {
        for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light})
            Gallery::shoot(box, QStringLiteral("settings-") + name, scheme);
    }
};

} // namespace quiventra::test
