/*
 * Builds one window holding the design controls in their different states, renders it to images
 * and checks a few telling pixels against the palette. ControlSheet lays the controls out in a
 * grid on a glass panel and keeps pointers to those that the tests look up later; inState puts a
 * button into the look its column stands for. The first test shoots the sheet and a small form
 * sheet in the dark and light schemes and compares fill, switch and shadow colours. The second
 * repeats the sheet under two accessibility appearances, which have to be in force before the
 * sheet is built.
 */
#include "App/design/FormActionButton.h"
#include "App/design/Glass.h"
#include "App/design/GlassBackdrop.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassForm.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassInnerCard.h"
#include "App/design/GlassNavRow.h"
#include "App/design/GlassPanel.h"
#include "App/design/GlassSection.h"
#include "App/design/GlassSegmented.h"
#include "App/design/GlassSheetBar.h"
#include "App/design/GlassTitleLabel.h"
#include "App/design/GlassToggle.h"
#include "tests/design/GlassTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

// The order matters to readers of the picture: ControlSheet lists the states in the same order,
// one per grid column, so column 0 is at rest and column 3 is disabled.
enum class Shown { rest, hovering, pressed, disabled };

// Returns the same pointer with its own type, so a new control can be put into a state and added
// to a layout in one expression.
template <typename Button> Button* inState(Button* button, Shown state) {
    if (state == Shown::hovering || state == Shown::pressed) {
        // Hover is faked with an enter event sent straight to the widget, so the picture does not
        // depend on where the real mouse is. A pressed button gets it too, since a press by mouse
        // happens under the pointer.
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(button, &enter);
    }
    // setDown changes the look without emitting pressed or clicked, so no action runs, and the
    // button stays down for the shot.
    if (state == Shown::pressed)
        button->setDown(true);
    button->setEnabled(state != Shown::disabled);
    return button;
}

// A window of every control in its states over the translucent backdrop, on one panel.
class ControlSheet : public QWidget {
public:
    // The constructor sets these pointers. The widgets are owned through Qt's parent chain, so the
    // pointers are good only as long as the sheet lives.
    GlassButton* primaryAtRest = nullptr;
    GlassToggle* onToggle = nullptr;
    GlassNavRow* activeRow = nullptr;
    GlassPanel* panel = nullptr;

    ControlSheet() {
        resize(980, 700);
        // Created before the panel because later siblings stack above earlier ones; the other way
        // round the backdrop would cover the panel.
        new GlassBackdrop(true, this);
        panel = new GlassPanel(22, 24, true, this);
        // The panel spans x 40 to 940 and y 30 to 660 in the 980 by 700 window. The tests sample
        // fixed points that rely on this: (5, 5) lies outside it, (490, 668) is 8 below its bottom
        // edge and (60, 330) is inside. Move those points along with the geometry.
        panel->setGeometry(40, 30, 900, 630);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(14);
        grid->setVerticalSpacing(12);
        // Hung in the panel's layout before it is filled, so the controls become descendants of
        // the sheet. mapTo(&sheet, ...) in the tests needs that ancestry.
        panel->contentLayout()->addLayout(grid);
        const Shown states[] = {Shown::rest, Shown::hovering, Shown::pressed, Shown::disabled};
        const std::pair<GlassButton::Kind, const char*> kinds[] = {
            {GlassButton::Kind::primary, "Unlock"},
            {GlassButton::Kind::secondary, "Copy"},
            {GlassButton::Kind::ghost, "Cancel"},
            {GlassButton::Kind::danger, "Delete Item"}};
        // Runs on through the whole constructor: the four kinds take rows 0 to 3, the icon buttons
        // row 4, and from there the last widget of each line moves it on with row++, up to the
        // card and section in row 9.
        int row = 0;
        for (const auto& [kind, title] : kinds) {
            for (int column = 0; column < 4; ++column) {
                auto* button = inState(new GlassButton(title, kind), states[column]);
                // Column 0 is the state at rest, the one whose fill the test compares with the
                // plain accent colour.
                if (kind == GlassButton::Kind::primary && column == 0)
                    primaryAtRest = button;
                // The alignment keeps each button at its own width; without it the button could be
                // stretched to fill the cell.
                grid->addWidget(button, row, column, Qt::AlignLeft);
            }
            ++row;
        }
        for (int column = 0; column < 4; ++column) {
            auto* icons = new QHBoxLayout;
            icons->setSpacing(8);
            icons->addWidget(inState(new GlassIconButton("eye"), states[column]));
            icons->addWidget(inState(new GlassIconButton("doc.on.doc", true), states[column]));
            icons->addWidget(inState(new GlassIconButton("arrow.up.right", false, 22), states[column]));
            icons->addWidget(inState(new FormActionButton("Add Website", "plus"), states[column]));
            icons->addStretch();
            grid->addLayout(icons, row, column);
        }
        ++row;
        auto* field = new GlassField;
        field->setPlaceholderText("Email");
        grid->addWidget(field, row, 0, 1, 2);
        auto* filled = new GlassField;
        filled->setText("alex@example.com");
        grid->addWidget(filled, row++, 2, 1, 2);
        auto* modes = new GlassSegmented({{0, "Sign In"}, {1, "Create Account"}});
        modes->setSelection(1);
        grid->addWidget(modes, row, 0, 1, 2);
        auto* three =
            new GlassSegmented({{0, "Password"}, {1, "Passphrase"}, {2, "A title too long to fit"}});
        three->setSelection(0);
        grid->addWidget(three, row++, 2, 1, 2);
        onToggle = new GlassToggle("Unlock with system authentication");
        onToggle->setChecked(true);
        grid->addWidget(onToggle, row, 0, 1, 2);
        auto* off = new GlassToggle("Show website icons");
        grid->addWidget(off, row, 2);
        auto* disabled = new GlassToggle("Disabled");
        disabled->setChecked(true);
        disabled->setEnabled(false);
        grid->addWidget(disabled, row++, 3);
        activeRow = new GlassNavRow("All Items", "square.grid.2x2", true, "128");
        grid->addWidget(activeRow, row, 0);
        grid->addWidget(inState(new GlassNavRow("Favorites", "star", false, "4"), Shown::hovering), row, 1);
        grid->addWidget(new GlassNavRow("My Vault", "lock", false, "0"), row, 2);
        grid->addWidget(new GlassNavRow("A folder with a long name", "folder", false), row++, 3);
        auto* card = new GlassInnerCard(14, 14);
        card->contentLayout()->addWidget(
            new GlassTitleLabel("Inner card", GlassFonts::sans(TextStyle::headline, FontWeight::semibold)));
        card->contentLayout()->addWidget(new GlassTitleLabel(
            "Sits flat inside a panel.", GlassFonts::sans(TextStyle::subheadline), GlassToken::t3));
        grid->addWidget(card, row, 0, 1, 2);
        auto* section = new GlassSection("General");
        section->addRow(new GlassToggle("Lock when the window closes"));
        section->addRow(GlassButton::formButton("Log Out", true));
        grid->addWidget(section, row++, 2, 1, 2);
    }
};

// A sheet with its bars around a grouped form.
std::unique_ptr<QWidget> folderSheet() {
    // The form has one section with a single empty field, enough to show the bars around some
    // content. The callbacks do nothing, as the sheet is only drawn.
    auto* form = new GlassForm(true);
    auto* section = new GlassSection("Folder");
    section->addRow(new GlassField);
    form->addSection(section);
    GlassSheetBar::Options options;
    options.title = "New Folder";
    options.cancelTitle = "Cancel";
    options.confirmTitle = "Save";
    options.onCancel = [] {
    };
    options.onConfirm = [] {
    };
    auto sheet = std::make_unique<GlassSheetBar>(options, form);
    sheet->resize(440, 300);
    return sheet;
}

TEST(ControlGallery, EveryControlIsDrawnInItsStatesInBothSchemes) {
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        ControlSheet sheet;
        const QImage image = test::Gallery::shoot(sheet, "controls", scheme);
        // Glass::current reads the appearance in force, so the expected colours below must be
        // looked up under the same scheme the image was shot in.
        const test::ScopedAppearance appearance(scheme);
        // The primary button at rest is filled with the accent next to its label.
        const QPoint primary =
            sheet.primaryAtRest->mapTo(&sheet, QPoint(6, sheet.primaryAtRest->height() / 2));
        EXPECT_TRUE(test::colorsNear(test::pixelAt(image, primary), Glass::current(GlassToken::accent), 3))
            << test::describe(test::pixelAt(image, primary)).toStdString();
        // The on switch: accent track, knob at the trailing end.
        const QRectF track = sheet.onToggle->switchRect().translated(sheet.onToggle->mapTo(&sheet, QPoint()));
        // switchRect is in the toggle's own coordinates and was shifted into the sheet's to match
        // the image. Four in from the left stays clear of the knob, which sits at the right while
        // the switch is on.
        EXPECT_TRUE(test::colorsNear(test::pixelAt(image, {track.left() + 4, track.center().y()}),
                                     Glass::current(GlassToken::accent), 3));
        EXPECT_TRUE(test::colorsNear(test::pixelAt(image, {track.right() - 10.5, track.center().y()}),
                                     Glass::current(GlassToken::onAccent), 3));
        // The panel is translucent glass (no compositor here: the backdrop under it is opaque).
        EXPECT_EQ(test::pixelAt(image, {5, 5}).alpha(), 255);
        // Below the panel its shadow darkens the backdrop.
        auto* shadowless = new GlassBackdrop(true);
        // The same size as the sheet, so that one point can be compared in both images. It has no
        // parent, hence the delete by hand.
        shadowless->resize(sheet.size());
        const QImage bare = test::Gallery::render(*shadowless, scheme);
        delete shadowless;
        // x 490 is the panel's middle, 40 + 900 / 2, away from the corners where a shadow thins
        // out.
        EXPECT_LT(test::pixelAt(image, {490, 668}).lightness(), test::pixelAt(bare, {490, 668}).lightness());

        const auto form = folderSheet();
        test::Gallery::shoot(*form, "sheet", scheme);
    }
}

TEST(ControlGallery, ContrastAndReducedTransparencyVariants) {
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const test::ScopedAppearance contrast({scheme, true, false, false});
        ControlSheet sheet;
        test::Gallery::shoot(sheet, "controls-contrast", scheme);
        // The contrast appearance is still in scope here, so this one states its flags in full,
        // with the contrast flag back to false. Leaving the loop body destroys them in reverse
        // order, this one first.
        const test::ScopedAppearance solid({scheme, false, true, false});
        ControlSheet solidSheet;
        const QImage image = test::Gallery::shoot(solidSheet, "controls-reduce-transparency", scheme);
        // The point is 20 inside the panel's left edge. A tolerance of 1 leaves next to no room
        // for backdrop colour showing through, which is what tells a solid panel from a
        // translucent one.
        EXPECT_TRUE(
            test::colorsNear(test::pixelAt(image, {60, 330}), Glass::current(GlassToken::panelSolid), 1));
    }
}

} // namespace
} // namespace quiventra
