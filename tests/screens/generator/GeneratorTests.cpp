/*
 * Drives the generator sheet through its toggles, mode picker and buttons, and compares what it
 * shows with what its model holds. The fixture opens a view over the test app and records the
 * values handed over by the use button. Its helpers look widgets up by object name or title on
 * each call, so a test reads the present state after a change of option or mode has made a new
 * value. Passphrases are checked against the word list itself, and strengths against a table of
 * fixed bits.
 */
#include "tests/design/TabWalk.h"
#include "tests/screens/editor/EditorFixture.h"

#include "App/design/GlassIconButton.h"
#include "App/design/GlassSegmented.h"
#include "App/design/GlassSlider.h"
#include "App/design/GlassStepper.h"
#include "App/design/GlassToggle.h"
#include "App/design/StrengthMeter.h"
#include "App/screens/generator/GeneratorOutput.h"
#include "App/screens/generator/GeneratorView.h"
#include "QuiventraKit/tools/PasswordGenerator.h"
#include "QuiventraKit/tools/Wordlist.h"

#include <QSet>
#include <QStringView>

#include <cmath>

using namespace quiventra;
using namespace quiventra::test;

namespace {

using Mode = GeneratorModel::Mode;

class Generator : public EditorTest {
protected:
    // Values passed to the use handler, in order, so a test can tell how often it ran as well as
    // what it got.
    QList<QString> used;

    // Opens a new sheet as a child of the fixture's window; the QPointer becomes null if the sheet
    // is destroyed. With `offersUse` false the handler stays empty, and the sheet then has no use
    // button. An empty `words` leaves the view to its own way of making passphrases, while a test
    // can pass a maker that fails.
    QPointer<GeneratorView> openGenerator(bool offersUse = true, GeneratorModel::PassphraseMaker words = {}) {
        GeneratorView::UseHandler onUse;
        if (offersUse)
            onUse = [this](const QString& value) {
                used.append(value);
            };
        auto* view = new GeneratorView(*app, onUse, &window, std::move(words));
        view->open();
        return view;
    }

    static GlassToggle* toggle(QWidget* view, const QString& title) {
        for (GlassToggle* found : view->findChildren<GlassToggle*>())
            if (found->text() == title)
                return found;
        ADD_FAILURE() << "no toggle " << title.toStdString();
        return nullptr;
    }
    // The enum's value serves as the segment's index, so the modes must keep the order of the
    // picker's segments, and a third mode would need the 2 changed as well.
    static void switchMode(GeneratorView* view, Mode mode) {
        auto* picker = find<GlassSegmented>(view, "generator.mode");
        const QList<QRectF> segments = GlassSegmented::segmentRects(picker->size(), 2);
        QTest::mouseClick(picker, Qt::LeftButton, {}, segments[int(mode)].center().toPoint());
    }
    static QString shown(GeneratorView* view) {
        return find<GeneratorOutput>(view, "generator.output")->text();
    }
    // Gives an empty string while the error is hidden, whatever text its label still holds.
    // Visibility is asked relative to the view, so the answer does not depend on the window being
    // on screen.
    static QString errorShown(GeneratorView* view) {
        auto* error = view->findChild<QWidget*>("generator.error");
        return error->isVisibleTo(view) ? error->findChild<GlassText*>()->text() : QString();
    }
};

// Whether `text` is `count` words of the shipped list joined by `separator`. A few of the list's
// words hold a "-" themselves (t-shirt, yo-yo), so a passphrase is not split at its separator, nor
// is a "-" in it taken for one.
bool joinsListWords(QStringView text, QStringView separator, int count) {
    // Built on the first call and kept, since the recursion looks up many candidates.
    static const QSet<QString> words(Wordlist::effLarge().cbegin(), Wordlist::effLarge().cend());
    if (count == 1)
        return words.contains(text.toString());
    // Tries each place where the separator occurs as the end of the first word. For
    // "t-shirt-yo-yo" with a count of 2, the "-" at 1 fails because "t" is no list word; the one
    // at 7 leaves "t-shirt" and "yo-yo", which match. An empty separator is found at each
    // position, so each split is tried until the search passes the end.
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, at + 1)) {
        if (words.contains(text.first(at).toString()) &&
            joinsListWords(text.sliced(at + separator.size()), separator, count - 1))
            return true;
    }
    return false;
}

// The strength the sheet promises for a setting: its label and its bits rounded as the meter shows them.
struct Figure {
    const char* setting;
    std::function<void(GeneratorModel&)> apply;
    const char* label;
    // Compared within 0.05, so one decimal is enough. `about` is kept apart because rounding this
    // decimal once more can give another whole number than rounding the exact bits.
    double bits;
    int about; // as the meter's caption shows them
};

} // namespace

TEST_F(Generator, RatesTheOptionsItWasGivenWithTheirBits) {
    // Starts from the model's present options and changes only the words and the number, so the
    // separator keeps its default. The inner lambda copies its arguments, as it runs after this
    // call has returned.
    const auto passphrase = [](int words, bool number) {
        return [=](GeneratorModel& model) {
            model.setMode(Mode::passphrase);
            PassphraseOptions options = model.passphraseOptions();
            options.words = words;
            options.includeNumber = number;
            model.setPassphraseOptions(options);
        };
    };
    const auto digitsOnly = [](bool avoidAmbiguous) {
        return [=](GeneratorModel& model) {
            model.setPasswordOptions({8, false, false, true, false, avoidAmbiguous});
        };
    };
    // Bits are the count times log2 of the choices: 20 characters out of 26 + 26 + 10 + 13 = 75
    // give 20 × 6.229 = 124.6. Six words out of 7776 give 77.55, and with a number about 83.46,
    // which rounds to 83 although the 83.5 written here suggests 84. Avoiding look-alikes leaves
    // eight digits, so 8 × 3 = 24 bits.
    const QList<Figure> figures = {
        {"20 characters of all four kinds", [](GeneratorModel&) {}, "Very strong", 124.6, 125},
        {"five words", passphrase(5, false), "Strong", 64.6, 65},
        {"three words", passphrase(3, false), "Weak", 38.8, 39},
        {"three words and a number", passphrase(3, true), "Fair", 43.7, 44},
        {"six words", passphrase(6, false), "Strong", 77.5, 78},
        {"six words and a number", passphrase(6, true), "Very strong", 83.5, 83},
        {"8 digits", digitsOnly(false), "Very weak", 26.6, 27},
        {"8 digits without look-alikes", digitsOnly(true), "Very weak", 24.0, 24},
    };
    for (const Figure& figure : figures) {
        SCOPED_TRACE(figure.setting);
        // A sheet of its own for each row: the first row applies nothing and so measures the
        // options a new sheet starts with.
        QPointer<GeneratorView> view = openGenerator();
        figure.apply(view->model());
        EXPECT_NEAR(view->model().entropy(), figure.bits, 0.05);
        auto* meter = view->findChild<StrengthMeter*>();
        EXPECT_EQ(meter->accessibleName(), QStringLiteral("Strength: ") + figure.label);
        EXPECT_EQ(StrengthMeter::caption(figure.label, view->model().entropy()),
                  QString(figure.label) + " · about " + QString::number(figure.about) + " bits");
        view->reject();
    }
    // The thresholds take the higher label from their exact value on.
    EXPECT_EQ(PasswordGenerator::label(PasswordGenerator::score(28)), "Weak");
    EXPECT_EQ(PasswordGenerator::label(PasswordGenerator::score(80)), "Very strong");
}

TEST_F(Generator, OpensWithATwentyCharacterPasswordAndMakesAValueOfEachModeAnew) {
    QPointer<GeneratorView> view = openGenerator();
    EXPECT_EQ(view->windowTitle(), "Generator");
    EXPECT_GE(view->width(), GeneratorView::minimumWidth);
    const QString first = shown(view);
    EXPECT_EQ(first.size(), 20);
    EXPECT_TRUE(first == view->model().generated());
    EXPECT_EQ(find<GeneratorOutput>(view, "generator.output")->accessibleName(), "Generated password");
    EXPECT_EQ(find<GlassSlider>(view, "generator.length")->minimum(), 8);
    EXPECT_EQ(find<GlassSlider>(view, "generator.length")->maximum(), 128);

    switchMode(view, Mode::passphrase);
    EXPECT_TRUE(joinsListWords(shown(view), u"-", 5)) << shown(view).toStdString();
    EXPECT_EQ(find<GeneratorOutput>(view, "generator.output")->accessibleName(), "Generated passphrase");
    EXPECT_TRUE(view->findChild<GlassStepper*>()->isVisibleTo(view));
    EXPECT_FALSE(find<GlassSlider>(view, "generator.length")->isVisibleTo(view));

    // An empty separator joins the words with nothing; the field shows its placeholder.
    auto* separator = view->findChild<GlassField*>();
    ASSERT_TRUE(separator);
    type(separator, "");
    EXPECT_EQ(separator->placeholderText(), "-");
    EXPECT_TRUE(joinsListWords(shown(view), u"", 5)) << shown(view).toStdString();
    auto* stepper = view->findChild<GlassStepper*>();
    // From five words the maximum of 12 is reached after seven clicks; the last three meet a
    // disabled button and must change nothing.
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(stepper->incrementButton(), Qt::LeftButton);
    EXPECT_EQ(view->model().passphraseOptions().words, 12);
    EXPECT_FALSE(stepper->incrementButton()->isEnabled());

    switchMode(view, Mode::password);
    EXPECT_EQ(shown(view).size(), 20);
    EXPECT_FALSE(shown(view) == first); // a new one, not the earlier value
}

TEST_F(Generator, TheLastKindOfCharacterSpringsBackAndANewPasswordFollows) {
    QPointer<GeneratorView> view = openGenerator();
    // At each of these steps another kind is still on, so the toggle stays off. After the third
    // only symbols are left, which the loop over the characters confirms.
    for (const char* title : {"Uppercase (A–Z)", "Lowercase (a–z)", "Digits (0–9)"}) {
        const QString before = shown(view);
        toggle(view, QString::fromUtf8(title))->click();
        EXPECT_FALSE(toggle(view, QString::fromUtf8(title))->isChecked());
        EXPECT_FALSE(shown(view) == before);
    }
    for (QChar c : shown(view))
        EXPECT_TRUE(PasswordGenerator::symbols.contains(c));
    const QString before = shown(view);
    GlassToggle* symbols = toggle(view, "Symbols (!@#$%^&*-_=+?)");
    // Switching off the last kind is undone in the toggle and in the model, yet the value is made
    // anew although the options end as they began.
    symbols->click();
    EXPECT_TRUE(symbols->isChecked());
    EXPECT_TRUE(view->model().passwordOptions().symbols);
    EXPECT_FALSE(shown(view) == before);
    EXPECT_FALSE(view->model().errorText());
}

TEST_F(Generator, CopyLabelsItsToastWithTheModeAndTheClipboardClearsItself) {
    QPointer<GeneratorView> view = openGenerator(false);
    EXPECT_FALSE(view->findChild<GlassButton*>("generator.use"));
    switchMode(view, Mode::passphrase);
    QTest::mouseClick(button(view, "generator.copy"), Qt::LeftButton);
    EXPECT_EQ(toastText(), "Passphrase copied · clears in 30 s");
    EXPECT_TRUE(pasteboard.text(u"text/plain") == view->model().generated());
    EXPECT_TRUE(view->isVisible());
    // The clipboard runs on timers of its own in the fixture; moving them by the 30 s named in the
    // toast empties it without a real wait.
    clipboardTimers.advance(std::chrono::seconds(30));
    EXPECT_FALSE(pasteboard.text(u"text/plain"));
}

TEST_F(Generator, WithoutAWordListThePasswordStaysButIsNotCopiedAsAPassphrase) {
    // Passes an empty list, so making a passphrase fails and the sheet has to show its error.
    QPointer<GeneratorView> view = openGenerator(true, [](const PassphraseOptions& options) {
        return PasswordGenerator::generatePassphrase(options, QStringList());
    });
    const QString password = shown(view);
    switchMode(view, Mode::passphrase);
    EXPECT_EQ(errorShown(view), "The word list could not be loaded.");
    EXPECT_TRUE(shown(view) == password);
    // Five words rate 64.6 bits, Strong, while the password still on show would rate 124.6 bits,
    // Very strong. The meter follows the chosen mode, not the shown value.
    EXPECT_EQ(view->findChild<StrengthMeter*>()->accessibleName(),
              "Strength: Strong"); // rates the passphrase
    EXPECT_FALSE(button(view, "generator.copy")->isEnabled());
    // Goes past the disabled button: the model refuses the copy as well, so neither a toast nor a
    // clipboard entry appears.
    view->model().copy();
    EXPECT_FALSE(app->toasts().toast());
    EXPECT_FALSE(pasteboard.text(u"text/plain"));
    QTest::mouseClick(button(view, "generator.regenerate"), Qt::LeftButton);
    EXPECT_EQ(errorShown(view), "The word list could not be loaded.");
    QTest::mouseClick(button(view, "generator.use"), Qt::LeftButton);
    ASSERT_EQ(used.size(), 1);
    EXPECT_TRUE(used[0] == password); // the value shown is the value used

    switchMode(view, Mode::password);
    EXPECT_EQ(errorShown(view), "");
    EXPECT_TRUE(button(view, "generator.copy")->isEnabled());
    QTest::mouseClick(button(view, "generator.copy"), Qt::LeftButton);
    EXPECT_EQ(toastText(), "Password copied · clears in 30 s");
}

TEST_F(Generator, EveryTabStopOfTheGeneratorShowsWhereTheFocusIs) {
    QPointer<GeneratorView> view = openGenerator();
    // Keyboard focus is given only within the active window, so the walk has to wait for it.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    const TabWalk walk(*view);
    EXPECT_TRUE(walk.unseen().isEmpty()) << walk.unseen().join(", ").toStdString();
    // Proves that the walk went through the sheet; a walk without stops would leave the list of
    // unseen ones empty too.
    EXPECT_GE(walk.indexOf(view->findChild<QWidget*>("generator.use")), 0);
}
