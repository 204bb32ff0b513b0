/*
 * Builds the popup from a panel that is thrown away and made again on each vault state change, and
 * a footer that stays and only swaps its contents. Typed text goes to the model through setQuery,
 * and the model's queryChanged comes back here to make the result rows anew. Rows and buttons call
 * the model directly, which reaches the main window through the callback given to it in the
 * constructor. m_search and m_results are null while the locked panel is up, and the other methods
 * use that to tell which panel they are dealing with.
 */
#include "App/screens/menubar/MenuBarView.h"

#include "App/design/Glass.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassDivider.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"
#include "App/design/SymbolImage.h"
#include "App/model/AppModel.h"
#include "App/model/ToastCenter.h"
#include "App/screens/menubar/MenuBarRow.h"
#include "App/screens/menubar/MenuBarSearchBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <cmath>
#include <utility>

namespace quiventra {

namespace {

constexpr double feedbackSymbolSize = 12, feedbackSpacing = 6;
constexpr int feedbackFadeMs = 200;

// The current toast in one line: its symbol and its text, fading in as it appears.
class FeedbackLabel : public QWidget {
public:
    explicit FeedbackLabel(QWidget* parent)
        : QWidget(parent), m_fade(new GlassTransition(this, feedbackFadeMs)) {
        setObjectName(QStringLiteral("menubar.feedback"));
        setFont(GlassFonts::sans(TextStyle::subheadline));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        repaintOnGlassChanges(this);
    }

    void setToast(const std::optional<Toast>& toast) {
        // Only a toast with another id counts as new. The footer is also refreshed on vault state
        // changes, and handing over the same toast again must not restart its fade.
        const bool appears = toast && (!m_toast || m_toast->id != toast->id);
        m_toast = toast;
        // The text is painted, not held in a child label, so assistive tools learn it from the
        // accessible name.
        setAccessibleName(toast ? toast->text : QString());
        setProperty("systemImage", toast ? toast->systemImage : QString());
        if (appears)
            m_fade->restart();
        update();
    }
    QString text() const { return m_toast ? m_toast->text : QString(); }

    QSize sizeHint() const override {
        // Asks for no width, leaving that to the expanding policy and the layout, so a long toast
        // cannot widen the fixed popup. The height is the larger of the line and the symbol,
        // rounded up: a line of 15.4 gives 16.
        return {0, static_cast<int>(std::ceil(std::max(QFontMetricsF(font()).height(), feedbackSymbolSize)))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_toast)
            return;
        QPainter painter(this);
        painter.setOpacity(m_fade->progress());
        const QColor color = Glass::current(GlassToken::t2);
        SymbolImage::paint(
            painter, QRectF(0, (height() - feedbackSymbolSize) / 2, feedbackSymbolSize, feedbackSymbolSize),
            m_toast->systemImage, feedbackSymbolSize, color);
        // The text starts 12 + 6 = 18 pixels in, after the symbol and its gap, and is cut with an
        // ellipsis at the width that remains.
        const QRectF text = QRectF(rect()).adjusted(feedbackSymbolSize + feedbackSpacing, 0, 0, 0);
        painter.setPen(color);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_toast->text, Qt::ElideRight, int(text.width())));
    }

private:
    std::optional<Toast> m_toast;
    GlassTransition* m_fade;
};

GlassButton* footerButton(const QString& title, const char* identifier, QWidget* parent) {
    auto* button = new GlassButton(title, GlassButton::Kind::ghost, true, false, parent);
    button->setObjectName(QString::fromLatin1(identifier));
    return button;
}

// Deletes the widgets at once, not through the event loop, so pointers into them are invalid on
// return. An item without a widget yields null, which delete accepts. Widgets inside a nested
// layout would not be reached, so callers add widgets directly.
void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

MenuBarView::MenuBarView(AppModel& app, MacState& state, Actions actions, QWidget* parent)
    : QWidget(parent), m_app(app), m_actions(std::move(actions)), m_panelLayout(new QVBoxLayout),
      m_footer(new QHBoxLayout), m_feedback(new FeedbackLabel(this)) {
    setObjectName(QStringLiteral("menubar"));
    setFixedWidth(panelWidth);
    // The view must be able to hold the focus itself: with no search field, takeFocus gives it the
    // focus so that keyPressEvent sees Return.
    setFocusPolicy(Qt::StrongFocus);
    // Made before the vault's signals are connected below. Qt runs direct slots in the order of
    // connection, so whatever the model connects in its constructor has run before this view
    // rebuilds and reads the query.
    m_model = new MenuBarModel(
        app, state,
        [this] {
            // Each action may be left empty, and calling an empty std::function throws, hence the
            // tests here and at "Quit".
            if (m_actions.showMainWindow)
                m_actions.showMainWindow();
            if (m_actions.dismiss)
                m_actions.dismiss();
        },
        this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(0);
    layout->addLayout(m_panelLayout);
    layout->addWidget(new GlassDivider(this));

    m_footer->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
    m_footer->setSpacing(footerSpacing);
    // The order matters to refreshFooter: the feedback is item 0 and the stretch item 1, so
    // buttons inserted at 1 land to the left of the stretch while "Quit" stays at the right.
    m_footer->addWidget(m_feedback, 1);
    m_footer->addStretch(1);
    GlassButton* quit = footerButton(QStringLiteral("Quit"), "menubar.quit", this);
    m_footer->addWidget(quit);
    layout->addLayout(m_footer);

    connect(quit, &QAbstractButton::clicked, this, [this] {
        if (m_actions.quit)
            m_actions.quit();
    });

    VaultClient& vault = app.vault();
    // The model empties the query on the same signal, before the panel is made anew.
    connect(&vault, &VaultClient::stateChanged, this, [this] {
        rebuildPanel();
        refreshFooter();
    });
    connect(&vault, &VaultClient::itemsChanged, this, &MenuBarView::refreshResults);
    connect(m_model, &MenuBarModel::queryChanged, this, [this] {
        // While the user types, the query already equals the text and the field is left alone;
        // setText would move the cursor to the end. Only a query changed elsewhere is written
        // back, and the comparison also ends the round trip through textChanged.
        if (m_search && m_search->text() != m_model->query())
            m_search->setText(m_model->query());
        refreshResults();
    });
    connect(&app.toasts(), &ToastCenter::toastChanged, this, &MenuBarView::refreshFooter);
    rebuildPanel();
    refreshFooter();
}

void MenuBarView::rebuildPanel() {
    clear(m_panelLayout);
    // The widgets behind both pointers have just been deleted. Null marks them as gone for
    // refreshResults, takeFocus and keyPressEvent until the unlocked branch sets them again.
    m_search = nullptr;
    m_results = nullptr;
    if (const std::optional<MenuBarModel::LockedPanel> locked = m_model->lockedPanel()) {
        m_panelLayout->addWidget(makeLockedPanel(*locked));
    } else {
        // One widget holds the whole unlocked panel, so clearing the panel layout removes the
        // search bar, the divider and the results together.
        auto* unlocked = new QWidget;
        auto* layout = new QVBoxLayout(unlocked);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(makeSearchBar());
        layout->addWidget(new GlassDivider);
        m_results = new QVBoxLayout;
        m_results->setContentsMargins(0, resultsPadding, 0, resultsPadding);
        m_results->setSpacing(0);
        layout->addLayout(m_results);
        m_panelLayout->addWidget(unlocked);
        // Has to follow the creation of m_results, without which the call returns at once.
        refreshResults();
    }
    // The widget that had the focus may have gone with the old panel, so the focus is placed anew.
    takeFocus();
}

QWidget* MenuBarView::makeLockedPanel(const MenuBarModel::LockedPanel& panel) {
    auto* open = new GlassButton(QStringLiteral("Open Quiventra"), GlassButton::Kind::primary);
    open->setObjectName(QStringLiteral("menubar.open"));
    connect(open, &QAbstractButton::clicked, m_model, &MenuBarModel::openMainWindow);
    auto* state = new GlassEmptyState(panel.systemImage, panel.title, panel.message, open);
    state->setObjectName(QStringLiteral("menubar.locked"));
    state->setFixedHeight(lockedHeight);
    return state;
}

QWidget* MenuBarView::makeSearchBar() {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(searchPadding, searchPadding, searchPadding, searchPadding);
    auto* bar = new MenuBarSearchBar;
    layout->addWidget(bar);
    m_search = bar->field();
    // Set before the signals are connected, so the model's own query is not sent back to it as an
    // edit.
    m_search->setText(m_model->query());
    connect(m_search, &QLineEdit::textChanged, m_model, &MenuBarModel::setQuery);
    connect(m_search, &QLineEdit::returnPressed, m_model, &MenuBarModel::copyFirstMatch);
    return holder;
}

// Replaces every row instead of comparing old and new. Item and query changes can arrive while the
// locked panel is up, when there is nowhere to put results.
void MenuBarView::refreshResults() {
    if (!m_results)
        return;
    clear(m_results);
    const QList<VaultItem> results = m_model->results();
    if (results.isEmpty()) {
        // The argument tells a vault with no items at all from one whose items do not match the
        // query.
        const MenuBarModel::EmptyResults empty = MenuBarModel::emptyResults(m_app.vault().items().isEmpty());
        auto* state = new GlassEmptyState(empty.systemImage, empty.title);
        state->setObjectName(QStringLiteral("menubar.empty"));
        state->setFixedHeight(emptyResultsHeight);
        m_results->addWidget(state);
        return;
    }
    bool first = true;
    for (const VaultItem& item : results) {
        // Only the top row can be marked, and only when the model says so; the rest are plain
        // whatever the model answers.
        auto* row = new MenuBarRow(item, first && m_model->marksFirst());
        connect(row, &MenuBarRow::openRequested, m_model, &MenuBarModel::open);
        connect(row, &MenuBarRow::copyRequested, m_model, &MenuBarModel::copy);
        m_results->addWidget(row);
        first = false;
    }
}

// Safe to repeat: the buttons are made or removed only when the wanted footer differs from what is
// there, so a refresh with the same footer keeps the same widgets.
void MenuBarView::refreshFooter() {
    const MenuBarModel::Footer footer = m_model->footer();
    // The member is a plain QWidget because FeedbackLabel is local to this file; the constructor
    // creates it as one, so the cast holds.
    static_cast<FeedbackLabel*>(m_feedback)->setToast(m_app.toasts().toast());
    m_feedback->setVisible(footer == MenuBarModel::Footer::toast);
    const bool withButtons = footer == MenuBarModel::Footer::openAndLock;
    if (withButtons && !m_footerButtons) {
        m_footerButtons = makeFooterButtons();
        m_footer->insertWidget(1, m_footerButtons);
    } else if (!withButtons && m_footerButtons) {
        // Later, since "Lock" may be the button whose click is still being handled.
        m_footerButtons->hide();
        // The member is emptied right away though the widget lives until the event loop deletes
        // it. A refresh in between then makes a new pair instead of showing the dying one.
        std::exchange(m_footerButtons, nullptr)->deleteLater();
    }
}

QWidget* MenuBarView::makeFooterButtons() {
    auto* holder = new QWidget(this);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(footerSpacing);
    GlassButton* open = footerButton(QStringLiteral("Open Quiventra"), "menubar.open", holder);
    GlassButton* lock = footerButton(QStringLiteral("Lock"), "menubar.lock", holder);
    layout->addWidget(open);
    layout->addWidget(lock);
    connect(open, &QAbstractButton::clicked, m_model, &MenuBarModel::openMainWindow);
    connect(lock, &QAbstractButton::clicked, m_model, &MenuBarModel::lock);
    return holder;
}

void MenuBarView::takeFocus() {
    if (m_search)
        m_search->setFocus();
    else
        setFocus();
}

// Puts the focus back on each showing, wherever it was when the popup was last closed.
void MenuBarView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    takeFocus();
}

void MenuBarView::keyPressEvent(QKeyEvent* event) {
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The locked panel's button is the default action; the search field handles its own Return.
    if (returnKey && !m_search) {
        m_model->openMainWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quiventra
