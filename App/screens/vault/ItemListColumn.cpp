/*
 * Lays out the list column of the vault: a header, the search field, a banner card and a stack
 * that shows either the item list or an empty state. The search text lives in MacState and is tied
 * to the field in both directions. The rest is updated by refresh(), which runs on signals of the
 * list model and the vault client, takes the title and the empty state from m_rules and counts the
 * model's rows. The members m_empty and m_emptyShown remember the last empty state, so that it is
 * replaced only when its content changes.
 */
#include "App/screens/vault/ItemListColumn.h"

#include "App/design/FocusOrder.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassInnerCard.h"
#include "App/design/GlassTitleLabel.h"
#include "App/model/AppModel.h"
#include "App/model/MacState.h"
#include "App/screens/vault/ItemListModel.h"
#include "App/screens/vault/ItemListView.h"
#include "App/screens/vault/ListSearchField.h"
#include "App/screens/vault/NewItemControl.h"
#include "App/screens/vault/VaultStatusBanner.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quiventra {

ItemListColumn::ItemListColumn(AppModel& app, MacState& state, QWidget* parent)
    : GlassPanel(radius, padding, true, parent), m_app(app), m_state(state), m_rules(app.vault(), state),
      m_model(new ItemListModel(app, state, this)), m_search(new ListSearchField),
      m_banner(new GlassInnerCard(10, 10)), m_content(new QStackedWidget),
      m_view(new ItemListView(app, state, *m_model)) {
    setObjectName(QStringLiteral("list"));
    QVBoxLayout* layout = contentLayout();
    layout->setSpacing(static_cast<int>(spacing));
    layout->addWidget(makeHeader());
    layout->addWidget(m_search);
    m_banner->contentLayout()->addWidget(new VaultStatusBanner(app.vault()));
    layout->addWidget(m_banner);
    m_content->addWidget(m_view);
    layout->addWidget(m_content, 1);

    // Set before textChanged is connected, so the initial text is not written back to the state.
    m_search->setText(m_state.search());
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_state.setSearch(text); });
    // The comparison ends the round trip: typing sets the state, whose signal then finds equal
    // text and stops. Without it setText() would run after each keystroke and move the cursor to
    // the end.
    connect(&m_state, &MacState::searchChanged, this, [this] {
        if (m_search->text() != m_state.search())
            m_search->setText(m_state.search());
    });
    connect(&m_state, &MacState::focusSearchTickChanged, this,
            [this] { m_search->setFocus(Qt::ShortcutFocusReason); });

    // These three signals can change the number of rows, on which the count text and the choice
    // between list and empty state depend.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ItemListColumn::refresh);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ItemListColumn::refresh);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ItemListColumn::refresh);
    const VaultClient& vault = m_app.vault();
    connect(&vault, &VaultClient::itemsChanged, this, &ItemListColumn::refresh);
    connect(&vault, &VaultClient::vaultsChanged, this, &ItemListColumn::refresh);
    connect(&vault, &VaultClient::needsSignInChanged, this, &ItemListColumn::refresh);
    connect(&vault, &VaultClient::unreadableCountChanged, this, &ItemListColumn::refresh);
    refresh();
}

QWidget* ItemListColumn::makeHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(6, 4, 0, 0);
    row->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = new GlassTitleLabel(QString(), GlassFonts::title());
    m_title->setObjectName(QStringLiteral("list.title"));
    m_count = new GlassTitleLabel(QString(), GlassFonts::mono(TextStyle::caption2, FontWeight::medium),
                                  GlassToken::t4);
    m_count->setObjectName(QStringLiteral("list.count"));
    titles->addWidget(m_title);
    titles->addWidget(m_count);
    // The stretch gives the titles the spare width, which keeps the new-item control at the right
    // edge.
    row->addLayout(titles, 1);
    row->addSpacing(4);
    m_newItem = new NewItemControl(m_app, m_state);
    row->addWidget(m_newItem, 0, Qt::AlignVCenter);
    return header;
}

// Reads the label, so the result is the title as last shown by refresh(), not one worked out anew.
QString ItemListColumn::title() const {
    return m_title->text();
}

QString ItemListColumn::countText() const {
    return m_count->text();
}

// m_empty stays set after the list comes back, so the stack's current page decides. Before the
// first empty state the list is current and the result is null.
GlassEmptyState* ItemListColumn::emptyState() const {
    return m_content->currentWidget() == m_empty ? m_empty : nullptr;
}

void ItemListColumn::refresh() {
    const QString title = m_rules.title();
    // Compared before the label is overwritten, since the label is the only record of the previous
    // title.
    const bool titleChanged = title != m_title->text();
    m_title->setText(title);
    m_title->setAccessibleName(title);
    const QString count = ItemListColumnRules::countText(m_model->rowCount());
    m_count->setText(count);
    m_count->setAccessibleName(count);
    const VaultClient& vault = m_app.vault();
    m_banner->setVisible(vault.needsSignIn() || vault.unreadableCount() > 0);
    if (m_model->rowCount() == 0) {
        showEmptyState(m_rules.emptyState());
    } else {
        m_content->setCurrentWidget(m_view);
    }
    // Emitted last, so a listener that reads the column finds it fully updated. The local bool
    // hides the signal's name, hence `this->`.
    if (titleChanged)
        emit this->titleChanged();
}

// An equal empty state keeps its widget, so a refresh that changes nothing does not take the focus
// from its button.
void ItemListColumn::showEmptyState(const ItemListColumnRules::EmptyState& empty) {
    if (m_empty && m_emptyShown == empty) {
        m_content->setCurrentWidget(m_empty);
        return;
    }
    QWidget* action = nullptr;
    if (empty.action) {
        auto* button = new GlassButton(
            *empty.action, empty.primaryAction ? GlassButton::Kind::primary : GlassButton::Kind::secondary,
            !empty.primaryAction);
        button->setObjectName(QStringLiteral("list.emptyAction"));
        // The item type is copied, as `empty` is only a reference; the folders are read at the
        // click and so are current.
        connect(button, &QAbstractButton::clicked, this,
                [this, type = empty.newItemType] { m_state.newItem(type, m_app.vault().folders()); });
        action = button;
    }
    auto* replacement = new GlassEmptyState(empty.systemImage, empty.title, empty.message, action);
    replacement->setObjectName(QStringLiteral("list.empty"));
    // The new page is added and made current before the old one is removed; otherwise the stack
    // would fall back to another page in between.
    m_content->addWidget(replacement);
    m_content->setCurrentWidget(replacement);
    if (m_empty) {
        // It may be the sender of the click that led here: it goes once the click is over.
        m_content->removeWidget(m_empty);
        // Until the delayed deletion runs both widgets exist, so the old one gives up its name and
        // a search for "list.empty" finds only the new one.
        m_empty->setObjectName(QString());
        m_empty->deleteLater();
    }
    m_empty = replacement;
    m_emptyShown = empty;
    FocusOrder::followTree(*window()); // its action comes after the search field
}

} // namespace quiventra
