/*
 * Shows a form row whose title is painted by the row itself and whose choice sits on a
 * custom-drawn button that opens a menu. Options and selection are held separately and matched by
 * value whenever a title, a check mark or an index is needed. Choosing from the menu only emits a
 * signal; the stored selection and the button's text change when the owner calls setSelection().
 */
#include "App/design/GlassPicker.h"

#include "App/design/Glass.h"
#include "App/design/GlassFieldLook.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quiventra {

namespace {

// The first separates the button's text from its chevron, the second the row's title from the
// button.
constexpr double chevronGap = 8, minimumGap = 12;

// The pop-up button: the chosen title and the up-and-down chevron on a field-coloured plate.
class PopUpButton : public QAbstractButton {
public:
    explicit PopUpButton(GlassPicker* picker) : QAbstractButton(picker), m_picker(picker) {
        setFont(GlassFonts::sans(TextStyle::body));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        repaintOnGlassChanges(this);
    }

    // Measures every option, not just the chosen one, so the button keeps its width when the
    // selection changes. A widest title of 60 gives 2 * 10 + 60 + 8 + 11 = 99; with no options it
    // is 39.
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        double widest = 0;
        for (const GlassPicker::Option& option : m_picker->options())
            widest = std::max(widest, metrics.horizontalAdvance(option.title));
        const double width = 2 * GlassPicker::buttonPadding + widest + chevronGap + GlassPicker::chevronSize;
        return {static_cast<int>(std::ceil(width)), static_cast<int>(GlassPicker::buttonHeight)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const GlassEnvironment environment = GlassEnvironment::current();
        const GlassFieldLook look = GlassFieldLook::resolve(hasFocus(), environment);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF plate = rect();
        painter.fillPath(GlassPaint::roundedRect(plate, GlassPicker::buttonRadius), look.fill);
        GlassPaint::strokeInside(painter, plate, GlassPicker::buttonRadius, look.stroke, look.strokeWidth);
        const QRectF chevron(plate.right() - GlassPicker::buttonPadding - GlassPicker::chevronSize, 0,
                             GlassPicker::chevronSize, plate.height());
        SymbolImage::paint(painter, chevron, QStringLiteral("chevron.up.chevron.down"),
                           GlassPicker::chevronSize, Glass::color(GlassToken::t3, environment));
        // Takes what the chevron leaves: at a width of 99 the chevron starts at 78, leaving 78 - 8
        // - 10 = 60 for the text. A narrower button elides the title, and the limit at 0 covers
        // one too small for any text.
        const QRectF text(GlassPicker::buttonPadding, 0,
                          chevron.left() - chevronGap - GlassPicker::buttonPadding, plate.height());
        painter.setPen(Glass::color(isEnabled() ? GlassToken::t1 : GlassToken::t4, environment));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_picker->selectedTitle(), Qt::ElideRight,
                                                          static_cast<int>(std::max(0.0, text.width()))));
    }

private:
    GlassPicker* m_picker;
};

} // namespace

GlassPicker::GlassPicker(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title), m_menu(new QMenu(this)), m_button(new PopUpButton(this)) {
    setFont(GlassFonts::sans(TextStyle::body));
    setAccessibleName(title);
    m_button->setAccessibleName(title);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the button to the trailing edge and leaves the space in which
    // paintEvent() draws the title.
    row->addStretch();
    row->addWidget(m_button);
    repaintOnGlassChanges(this);
    connect(m_button, &QAbstractButton::clicked, this, &GlassPicker::openMenu);
}

void GlassPicker::setOptions(QList<Option> options) {
    const auto same = [](const Option& a, const Option& b) {
        return a.value == b.value && a.title == b.title;
    };
    // Equal options in the same order leave the menu's actions alone, so nothing is rebuilt under
    // an open list. A changed title alone counts as a change.
    if (std::equal(options.cbegin(), options.cend(), m_options.cbegin(), m_options.cend(), same))
        return;
    m_options = std::move(options);
    rebuildMenu();
    // The widest title may differ now, and the kept selection may have gained or lost its option.
    m_button->updateGeometry();
    m_button->update();
}

// Any value is accepted, even before its option exists: rebuildMenu() ends by syncing the checks,
// so a later setOptions() picks it up.
void GlassPicker::setSelection(const QVariant& value) {
    m_selection = value;
    syncChecks();
    m_button->update();
}

// With duplicate values the first option wins.
int GlassPicker::selectedIndex() const {
    for (qsizetype i = 0; i < m_options.size(); ++i)
        if (m_options[i].value == m_selection)
            return static_cast<int>(i);
    return -1;
}

QString GlassPicker::selectedTitle() const {
    const int index = selectedIndex();
    return index < 0 ? QString() : m_options[index].title;
}

void GlassPicker::rebuildMenu() {
    m_menu->clear();
    // An action group is exclusive by default, so checking one action unchecks the previous one,
    // and choosing the checked one again leaves it checked.
    auto* group = new QActionGroup(m_menu);
    for (const Option& option : m_options) {
        QAction* action = m_menu->addAction(option.title);
        action->setCheckable(true);
        action->setData(option.value);
        group->addAction(action);
        // The value is captured by copy, so the action does not depend on m_options. Read-only is
        // tested here as well as in openMenu(), for a list already open when the picker becomes
        // read-only.
        connect(action, &QAction::triggered, this, [this, value = option.value] {
            if (!m_readOnly)
                emit selected(value);
        });
    }
    syncChecks();
}

// Relies on the menu holding its actions in option order. An index of -1 matches none and clears
// every check. setChecked() does not fire triggered, so syncing never emits selected.
void GlassPicker::syncChecks() {
    const int index = selectedIndex();
    const QList<QAction*> actions = m_menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(i == index);
}

void GlassPicker::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // The button stays enabled, so only the cursor shows that it will not open.
    m_button->setCursor(readOnly ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void GlassPicker::openMenu() {
    if (m_readOnly)
        return;
    const QList<QAction*> actions = m_menu->actions();
    const int index = selectedIndex();
    // Passing the chosen action makes the menu open with that action at the given point, the
    // button's lower left corner. popup() returns at once; the choice arrives through triggered.
    m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())),
                  index >= 0 ? actions[index] : nullptr);
}

QSize GlassPicker::sizeHint() const {
    const QFontMetricsF metrics(font());
    const QSize button = m_button->sizeHint();
    // A title 50 wide beside a 99 wide button asks for 50 + 12 + 99 = 161.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_title) + minimumGap)) + button.width(),
            button.height()};
}

// Leaves out the title, which can be elided away, while the button keeps its full width.
QSize GlassPicker::minimumSizeHint() const {
    return {m_button->sizeHint().width(), m_button->sizeHint().height()};
}

void GlassPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Glass::current(GlassToken::t1));
    // Ends the title short of the button, and stays at 0 when the row has no space for it.
    const int room = std::max(0, m_button->x() - static_cast<int>(minimumGap));
    painter.drawText(QRect(0, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_title, Qt::ElideRight, room));
}

} // namespace quiventra
