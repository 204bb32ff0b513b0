/*
 * Shows one vault item as a form and keeps it in step with the engine. The constructor builds a
 * fixed frame once, with a holder in the middle for the value sections, and connects the engine's
 * signals to refresh(), which looks the item up by id and fills the frame through showItem(). The
 * shared state is m_shown: the button and menu handlers act on it, and showItem() compares it with
 * the new item to decide whether the value rows must be made again. Changes to the running saves
 * and deletions take a shorter path that updates only which buttons are enabled.
 */
#include "App/screens/vault/ItemDetailView.h"

#include "App/design/Appearance.h"
#include "App/design/FocusOrder.h"
#include "App/design/Format.h"
#include "App/design/Glass.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassForm.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassSection.h"
#include "App/design/GlassText.h"
#include "App/design/GlassTitleLabel.h"
#include "App/design/ItemIcon.h"
#include "App/design/ItemRow.h"
#include "App/design/SymbolImage.h"
#include "App/model/AppModel.h"
#include "App/model/CommandShortcuts.h"
#include "App/model/EditorRequest.h"
#include "App/model/ItemActions.h"
#include "App/model/MacState.h"
#include "App/model/VaultDisplayName.h"
#include "App/screens/vault/HeaderTag.h"
#include "App/screens/vault/ItemDetailRules.h"
#include "App/screens/vault/ItemDetailSections.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace quiventra {

namespace {

constexpr double iconSize = 44, topRowSpacing = 14, topRowPadding = 4, titleSpacing = 4;
constexpr double kindLineSpacing = 6, actionSpacing = 8, minimumGap = 8;

QFont kindFont() {
    return GlassFonts::sans(TextStyle::footnote);
}

QHBoxLayout* bareRow(QWidget* holder, double spacing) {
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(spacing));
    return layout;
}

// Drawn in the text colour in force at the call; refreshMoveMenu() draws the icons anew each time
// it fills the menu.
QIcon symbolIcon(const QString& name) {
    return QIcon(QPixmap::fromImage(SymbolImage::image(name, 14, Glass::current(GlassToken::t1), 2.0)));
}

} // namespace

// The order of the steps counts: the services need their defaults and the form its widgets before
// the first refresh(), which hands the services to the value rows and writes into those widgets.
ItemDetailView::ItemDetailView(AppModel& model, MacState& state, QString itemID, DeletedHandler onDeleted,
                               MovedHandler onMoved, QWidget* parent, Services services)
    : QWidget(parent), m_app(model), m_state(state), m_itemID(std::move(itemID)),
      m_onDeleted(std::move(onDeleted)), m_onMoved(std::move(onMoved)), m_services(std::move(services)),
      m_notFound(new GlassEmptyState(QStringLiteral("questionmark.folder"), QStringLiteral("Item Not Found"),
                                     QStringLiteral("It may have been deleted on another device."))),
      m_form(new GlassForm(false)) {
    setObjectName(QStringLiteral("detail"));
    // Each service gets its default on its own, so a caller may replace just one of them, for
    // instance a fixed clock with the normal browser.
    if (!m_services.openURL)
        m_services.openURL = [](const QUrl& url) {
            QDesktopServices::openUrl(url);
        };
    if (!m_services.clock)
        m_services.clock = &QDateTime::currentDateTimeUtc;
    m_notFound->setObjectName(QStringLiteral("detail.notFound"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_notFound);
    layout->addWidget(m_form);
    buildForm();

    VaultClient& vault = m_app.vault();
    // All three can change what the form shows: the item itself, its vault tag and move targets,
    // or its folder tag.
    connect(&vault, &VaultClient::itemsChanged, this, &ItemDetailView::refresh);
    connect(&vault, &VaultClient::vaultsChanged, this, &ItemDetailView::refresh);
    connect(&vault, &VaultClient::foldersChanged, this, &ItemDetailView::refresh);
    // The running saves and deletions affect only which buttons are enabled, so these signals skip
    // the full refresh.
    connect(&m_app.itemActions(), &ItemActions::savingItemIDsChanged, this, &ItemDetailView::refreshEnabled);
    connect(&m_app.itemActions(), &ItemActions::deletingItemIDsChanged, this,
            &ItemDetailView::refreshEnabled);
    // The title is a plain QLabel coloured through its palette, so its colour has to be set again
    // when the appearance changes.
    connect(&Appearance::shared(), &Appearance::changed, this, &ItemDetailView::applyTitleColor);
    refresh();
}

// Asks the app's set of running deletions each time instead of keeping a flag, so nothing has to
// be reset here when one ends.
bool ItemDetailView::isBusy() const {
    return m_app.itemActions().deletingItemIDs().contains(m_itemID);
}

void ItemDetailView::buildForm() {
    auto* top = new GlassSection(QString());
    top->addRow(makeTopRow());
    m_form->addSection(top);
    m_fieldSections = new QWidget;
    m_fieldLayout = new QVBoxLayout(m_fieldSections);
    m_fieldLayout->setContentsMargins(0, 0, 0, 0);
    m_fieldLayout->setSpacing(GlassForm::sectionSpacing);
    // The index count() - 1 puts the holder in front of the layout's last entry, not after it:
    // with two entries the index is 1, which is between them.
    m_form->contentLayout()->insertWidget(m_form->contentLayout()->count() - 1, m_fieldSections);
    auto* dates = new GlassSection(QString());
    dates->addRow(makeDates());
    m_form->addSection(dates);
    auto* actions = new GlassSection(QString());
    actions->addRow(makeActions());
    // The text sits in a holder, whose layout keeps the section's footer indent.
    m_actionsFooter = new QWidget;
    auto* footerLayout = new QVBoxLayout(m_actionsFooter);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    auto* footer =
        new GlassText(QString::fromLatin1(ItemDetailRules::movingFooter), kindFont(), GlassToken::t3);
    footer->setObjectName(QStringLiteral("detail.moveFooter"));
    footerLayout->addWidget(footer);
    // The section gets the holder, and showItem() hides that same holder together with the move
    // button when there is no second vault.
    actions->setFooter(m_actionsFooter);
    m_form->addSection(actions);
}

QWidget* ItemDetailView::makeTopRow() {
    auto* row = new QWidget;
    QHBoxLayout* layout = bareRow(row, topRowSpacing);
    layout->setContentsMargins(0, static_cast<int>(topRowPadding), 0, static_cast<int>(topRowPadding));
    // The type and the empty name are placeholders until showItem() sets the real ones.
    m_icon = new ItemIcon(ItemType::login, QString(), iconSize);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(static_cast<int>(titleSpacing));
    m_name = new QLabel;
    m_name->setObjectName(QStringLiteral("detail.name"));
    m_name->setFont(
        GlassFonts::withTracking(GlassFonts::sans(TextStyle::title3, FontWeight::semibold), -0.25));
    // With QLabel's default of guessing the format, a name that looks like HTML would be rendered
    // as rich text instead of shown as typed.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_name->setWordWrap(true);
    applyTitleColor();
    titles->addWidget(m_name);
    m_kindLine = new QWidget;
    m_kindLine->setObjectName(QStringLiteral("detail.kind"));
    bareRow(m_kindLine, kindLineSpacing);
    titles->addWidget(m_kindLine, 0, Qt::AlignLeft);
    layout->addLayout(titles, 1);
    layout->addSpacing(static_cast<int>(minimumGap));

    m_favorite = new GlassIconButton(QStringLiteral("star"));
    m_favorite->setObjectName(QStringLiteral("detail.favorite"));
    // m_shown is read at the click, so the action gets the item as last refreshed, not as it was
    // when the button was built. While no item is found the click does nothing.
    connect(m_favorite, &QAbstractButton::clicked, this, [this] {
        if (m_shown)
            m_app.itemActions().toggleFavorite(*m_shown);
    });
    layout->addWidget(m_favorite, 0, Qt::AlignVCenter);
    m_edit = new GlassButton(QStringLiteral("Edit"), GlassButton::Kind::secondary, true);
    m_edit->setObjectName(QStringLiteral("detail.edit"));
    m_edit->setToolTip(CommandShortcuts::helpText(QStringLiteral("Edit"), CommandShortcuts::editItem()));
    // refreshEnabled() leaves this button alone, which is what keeps editing possible during a
    // save or deletion.
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        if (m_shown)
            m_state.openEditor(EditorRequest::make(*m_shown, false));
    });
    layout->addWidget(m_edit, 0, Qt::AlignVCenter);
    return row;
}

QWidget* ItemDetailView::makeDates() {
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(actionSpacing));
    // Each label is paired with the address of the member that will point to its value text, so
    // one loop body sets both m_updated and m_created. The label also gives the object name:
    // "Updated" becomes "detail.updated".
    for (auto [label, value] : {std::pair{"Updated", &m_updated}, std::pair{"Created", &m_created}}) {
        auto* line = new QWidget;
        QHBoxLayout* lineLayout = bareRow(line, minimumGap);
        lineLayout->addWidget(new GlassTitleLabel(QString::fromLatin1(label), kindFont(), GlassToken::t3));
        lineLayout->addStretch(1);
        *value = new GlassText(QString(), GlassFonts::mono(TextStyle::caption), GlassToken::t3);
        (*value)->setAlignment(Qt::AlignRight);
        (*value)->setObjectName(QStringLiteral("detail.") + QString::fromLatin1(label).toLower());
        lineLayout->addWidget(*value);
        layout->addWidget(line);
    }
    return rows;
}

QWidget* ItemDetailView::makeActions() {
    auto* row = new QWidget;
    QHBoxLayout* layout = bareRow(row, actionSpacing);
    m_move = new GlassButton(QStringLiteral("Move to Vault"), GlassButton::Kind::secondary, true);
    m_move->setSystemImage(QStringLiteral("arrow.right.circle"));
    m_move->setObjectName(QStringLiteral("detail.move"));
    // The button is the menu's parent, so the menu is deleted with it. Its entries come from
    // refreshMoveMenu().
    m_moveMenu = new QMenu(m_move);
    m_move->setMenu(m_moveMenu);
    layout->addWidget(m_move);
    layout->addStretch(1);
    m_delete = new GlassButton(QStringLiteral("Delete Item"), GlassButton::Kind::danger, true);
    m_delete->setSystemImage(QStringLiteral("trash"));
    m_delete->setObjectName(QStringLiteral("detail.delete"));
    // This only files a request with the window state; nothing is deleted here. isBusy() is asked
    // again at the click, so no request is filed for an item whose deletion is already running.
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (m_shown && !isBusy())
            m_state.setItemPendingDelete(MacDeleteRequest<VaultItem>::make(*m_shown));
    });
    layout->addWidget(m_delete);
    return row;
}

void ItemDetailView::refresh() {
    const std::optional<VaultItem> item = m_app.vault().item(m_itemID);
    // Exactly one of the two widgets is visible after these lines, since both depend on the same
    // lookup.
    m_notFound->setVisible(!item);
    m_form->setVisible(item.has_value());
    if (item)
        showItem(*item);
    else
        clearFieldSections(); // no value of a vanished item stays behind, even hidden
    // Set only after showItem(), which compares the new item with the old m_shown; set earlier,
    // the two would be equal and changed values would keep their old rows. For a vanished item it
    // becomes empty, so the cleared rows are made again if the item comes back.
    m_shown = item;
    refreshEnabled();
}

void ItemDetailView::showItem(const VaultItem& item) {
    const QString title = ItemRow::displayName(item);
    setWindowTitle(title);
    // The icon gets the stored name, while the label and the window title use the display name.
    m_icon->setItem(item.type, item.name);
    m_name->setText(title);
    refreshKindLine(item);
    // The text names what a click will do, while the star shows the present state: a filled star
    // goes with "Remove from Favorites".
    const QString favorite =
        item.favorite ? QStringLiteral("Remove from Favorites") : QStringLiteral("Add to Favorites");
    m_favorite->setSystemImage(item.favorite ? QStringLiteral("star.fill") : QStringLiteral("star"));
    m_favorite->setAccessibleName(favorite);
    m_favorite->setToolTip(favorite);

    // The value rows are made anew only when what they show changed, so a favourite mark or a
    // vault's new name keeps revealed values and the open history as they are.
    if (!m_shown || !ItemDetailSections::showSame(*m_shown, item)) {
        clearFieldSections();
        DetailRowActions actions;
        // These callbacks may hold `this`, because the rows that call them sit inside this view
        // and their connections end with them. The move completion in refreshMoveMenu() cannot
        // rely on that.
        actions.copy = [this](const QString& value, const QString& label, bool sensitive) {
            m_app.itemActions().copy(value, label, sensitive);
        };
        actions.interact = [this] {
            m_app.userDidInteract();
        };
        actions.open = m_services.openURL;
        actions.clock = m_services.clock;
        const QList<QWidget*> sections = ItemDetailSections::make(item, actions);
        // make() returns the sections without a parent; adding them to this layout makes
        // m_fieldSections their parent and owner.
        for (QWidget* section : sections)
            m_fieldLayout->addWidget(section);
        // An empty holder left visible would still count as an entry of the form's layout and add
        // its spacing once more.
        m_fieldSections->setVisible(!sections.isEmpty());
        // Tab goes through the new rows between Edit and the actions below, after the item list.
        FocusOrder::followTree(*window());
    }

    m_updated->setText(Format::date(item.updatedAt));
    m_created->setText(Format::date(item.createdAt));
    const bool offersVaults = ItemDetailRules::offersVaults(m_app.vault().vaults());
    m_move->setVisible(offersVaults);
    m_actionsFooter->setVisible(offersVaults);
    // Stands outside the check above because the targets depend on the vaults, which can change
    // while the item's values stay the same.
    refreshMoveMenu(item);
}

// takeAt() returns null once the layout is empty, which ends the loop. A layout item does not own
// its widget, so both are deleted, the widget first because it is reached through the item.
// Deleting at once means the old rows are gone before showItem() adds new ones.
void ItemDetailView::clearFieldSections() {
    while (QLayoutItem* old = m_fieldLayout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
}

// Rebuilds the whole line on each call. With both tags it holds five widgets: kind word, dot,
// vault tag, dot, folder tag. Each dot is added together with the tag it precedes, so a missing
// tag leaves no stray dot.
void ItemDetailView::refreshKindLine(const VaultItem& item) {
    QLayout* layout = m_kindLine->layout();
    while (QLayoutItem* old = layout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    const auto addText = [&](const QString& text) {
        layout->addWidget(new GlassTitleLabel(text, kindFont(), GlassToken::t3));
    };
    addText(ItemDetailRules::kindWord(item));
    if (const std::optional<DetailTag> vault = ItemDetailRules::vaultTag(item, m_app.vault().vaults())) {
        addText(QStringLiteral("·"));
        auto* tag = new HeaderTag(vault->text, vault->systemImage, kindFont(), GlassToken::t3);
        tag->setObjectName(QStringLiteral("detail.vault"));
        layout->addWidget(tag);
    }
    if (const std::optional<DetailTag> folder =
            ItemDetailRules::folderTag(m_app.vault().folder(item.folderId))) {
        addText(QStringLiteral("·"));
        layout->addWidget(new HeaderTag(folder->text, folder->systemImage, kindFont(), GlassToken::t3));
    }
}

void ItemDetailView::refreshMoveMenu(const VaultItem& item) {
    // Clearing also deletes the old entries, which belong to the menu, and their connections go
    // with them.
    m_moveMenu->clear();
    for (const Vault& target : ItemDetailRules::moveTargets(item, m_app.vault().vaults())) {
        QAction* entry =
            m_moveMenu->addAction(symbolIcon(ItemDetailRules::vaultSymbol(target)), displayName(target));
        // An icon made from a pixmap does not carry the symbol's name, so the name is kept beside
        // it as a property.
        entry->setProperty("systemImage", ItemDetailRules::vaultSymbol(target));
        // The target is captured by value, since the loop variable is gone when the entry is
        // chosen. The item is read from m_shown at that moment, so the move starts from its latest
        // state.
        connect(entry, &QAction::triggered, this, [this, target] {
            if (!m_shown)
                return;
            // The completion may run after this view is gone: it holds only the handlers.
            m_app.itemActions().moveItem(
                *m_shown, target, nullptr,
                [onMoved = m_onMoved, onDeleted = m_onDeleted](const VaultItem& copy) {
                    if (onMoved)
                        onMoved(copy);
                    else if (onDeleted)
                        onDeleted();
                });
        });
    }
}

// With a save in flight and no deletion, favourite and move are off while delete stays on; with a
// deletion running, all three are off.
void ItemDetailView::refreshEnabled() {
    const bool saving = m_app.itemActions().savingItemIDs().contains(m_itemID), busy = isBusy();
    m_favorite->setEnabled(ItemDetailRules::favoriteEnabled(busy, saving));
    m_move->setEnabled(ItemDetailRules::moveEnabled(busy, saving));
    m_delete->setEnabled(ItemDetailRules::deleteEnabled(busy));
}

// Starts from the label's own palette and replaces one role, so its other colours stay as they
// are.
void ItemDetailView::applyTitleColor() {
    QPalette palette = m_name->palette();
    palette.setColor(QPalette::WindowText, Glass::current(GlassToken::t1));
    m_name->setPalette(palette);
}

} // namespace quiventra
