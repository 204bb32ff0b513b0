/*
 * Builds the sidebar column: a title row, a scroll area of filter rows and the sync card. A change
 * of vaults or folders rebuilds the rows, while a change of items or of the filter only refreshes
 * the texts, badges and active mark of those that stand. The list of filter and row pairs ties
 * this together: it is filled in display order during a rebuild, and refreshing and lookups walk
 * it. Clicks and menu entries go through the rules object, whose changes to the filter come back
 * as a signal that refreshes the rows.
 */
#include "App/screens/vault/VaultSidebar.h"

#include "App/design/BrandMark.h"
#include "App/design/FocusOrder.h"
#include "App/design/GlassDivider.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassNavRow.h"
#include "App/design/GlassSectionLabel.h"
#include "App/design/GlassTitleLabel.h"
#include "App/model/AppModel.h"
#include "App/model/CommandShortcuts.h"
#include "App/model/MacState.h"
#include "App/screens/vault/SidebarAddLabel.h"
#include "App/screens/vault/SyncStatusCard.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quiventra {

namespace {

// A widget holding `content` padded by the margins.
QWidget* padded(QWidget* content, const QMargins& margins) {
    // The box has no parent yet; it gets one when the caller adds it to a layout. The content
    // becomes the box's child and goes with it.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    layout->addWidget(content);
    return box;
}

QWidget* divider() {
    return padded(new GlassDivider, QMargins(6, 10, 6, 10));
}

QWidget* sectionLabel(const QString& text) {
    return padded(new GlassSectionLabel(text), QMargins(10, 0, 10, 6));
}

QAction* addMenuEntry(QMenu& menu, const QString& text, const QString& systemImage, bool destructive) {
    QAction* action = menu.addAction(text);
    // The symbol name and the destructive mark travel as dynamic properties, since an action has
    // no such fields of its own; whoever reads them must use these exact names.
    action->setProperty("systemImage", systemImage);
    action->setProperty("destructive", destructive);
    return action;
}

} // namespace

VaultSidebar::VaultSidebar(AppModel& app, MacState& state, QWidget* parent)
    : GlassPanel(radius, padding, true, parent), m_app(app), m_state(state), m_rules(app.vault(), state),
      m_scroll(new QScrollArea), m_syncCard(new SyncStatusCard(app)) {
    setObjectName(QStringLiteral("sidebar"));
    // The rows' scroll area reaches a ring's room beyond the padding on each side, and its rows keep
    // that room inside it, so that the viewport cuts no row's ring; the rows stand where the padding
    // puts them.
    constexpr int ring = GlassFocusRing::outset;
    const int inset = static_cast<int>(padding);
    QVBoxLayout* layout = contentLayout();
    // Only the sides give up the ring's room. With an outset of 3, say, the margin is 9, and the 3
    // added back inside the rows' widget and the padded boxes puts their content at 12 again.
    layout->setContentsMargins(inset - ring, inset, inset - ring, inset);
    layout->setSpacing(0);
    layout->addWidget(padded(makeTitleRow(), QMargins(ring, 0, ring, 0)));

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // its rows take the focus, and show it

    // The rows' widget follows the viewport's width, so rows fill the column; with both scroll
    // bars off, nothing takes width from them.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);
    // The rows' widget ends with a margin of one ring, so the gap between the last row and the
    // card still comes to 10 when scrolled to the end.
    layout->addSpacing(10 - ring);
    layout->addWidget(padded(m_syncCard, QMargins(ring, 0, ring, 0)));

    const VaultClient& vault = m_app.vault();
    // These two signals change which rows exist, so the rows are made anew; the two below them
    // change only what rows show, and keeping the widgets preserves focus and scroll position.
    connect(&vault, &VaultClient::vaultsChanged, this, &VaultSidebar::rebuildRows);
    connect(&vault, &VaultClient::foldersChanged, this, &VaultSidebar::rebuildRows);
    connect(&vault, &VaultClient::itemsChanged, this, &VaultSidebar::refresh);
    connect(&m_state, &MacState::filterChanged, this, &VaultSidebar::refresh);
    rebuildRows();
}

QWidget* VaultSidebar::makeTitleRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // The bottom margin lacks one ring because the rows' widget starts with that much; together
    // they leave 12 above the first row.
    layout->setContentsMargins(6, 4, 0, 12 - GlassFocusRing::outset);
    layout->setSpacing(10);
    layout->addWidget(new BrandMark(28));
    layout->addWidget(new GlassTitleLabel(
        QStringLiteral("Quiventra"),
        GlassFonts::withTracking(GlassFonts::sans(TextStyle::title3, FontWeight::semibold), -0.2)));
    layout->addStretch(1);
    layout->addSpacing(4);
    auto* lock = new GlassIconButton(QStringLiteral("lock"));
    lock->setObjectName(QStringLiteral("toolbar.lock"));
    lock->setAccessibleName(QStringLiteral("Lock"));
    lock->setToolTip(
        CommandShortcuts::helpText(QStringLiteral("Lock the vault"), CommandShortcuts::lockVault()));
    connect(lock, &QAbstractButton::clicked, this, [this] { m_app.lock(); });
    layout->addWidget(lock);
    return row;
}

void VaultSidebar::rebuildRows() {
    const VaultClient& vault = m_app.vault();
    // The pointers in the list belong to the old rows, which are deleted when the scroll area
    // takes the new widget below. Clearing first keeps any lookup from reaching a deleted row.
    m_rows.clear();
    auto* rows = new QWidget;
    rows->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(rows);
    constexpr int ring = GlassFocusRing::outset;
    layout->setContentsMargins(ring, ring, ring, ring);
    layout->setSpacing(static_cast<int>(rowSpacing));

    addRow(layout, VaultFilter::all());
    addRow(layout, VaultFilter::favorites());
    layout->addWidget(divider());
    layout->addWidget(sectionLabel(QStringLiteral("Vaults")));
    // Rows are appended in the order the engine lists its vaults, and folders likewise further
    // down; that order is also what filters() returns.
    for (const Vault& entry : vault.vaults())
        addRow(layout, VaultFilter::inVault(entry.id));
    auto* newVault = new SidebarAddLabel(QStringLiteral("New Vault"));
    newVault->setObjectName(QStringLiteral("sidebar.newVault"));
    connect(newVault, &QAbstractButton::clicked, this, [this] { m_rules.newVault(); });
    layout->addWidget(newVault);
    layout->addWidget(divider());
    layout->addWidget(sectionLabel(QStringLiteral("Types")));
    for (const ItemType& type : ItemType::allKnown())
        addRow(layout, VaultFilter::ofType(type));
    layout->addWidget(divider());
    layout->addWidget(sectionLabel(QStringLiteral("Folders")));
    for (const VaultFolder& folder : vault.folders())
        addRow(layout, VaultFilter::inFolder(folder.id));
    addRow(layout, VaultFilter::noFolder());
    auto* newFolder = new SidebarAddLabel(QStringLiteral("New Folder"));
    newFolder->setObjectName(QStringLiteral("sidebar.newFolder"));
    connect(newFolder, &QAbstractButton::clicked, this, [this] { m_rules.newFolder(); });
    layout->addWidget(newFolder);
    // Takes up the spare height when the rows are shorter than the viewport, so they stay together
    // at the top.
    layout->addStretch(1);

    m_scroll->setWidget(rows); // the old rows go with their widget
    // QScrollArea::setWidget turns background filling on for its widget, so it has to be turned
    // off again after the call, or the rows would cover the panel with a plain fill.
    rows->setAutoFillBackground(false);
    FocusOrder::followTree(*window()); // the new rows take the old ones' place in the Tab order
    // The rows were made without title, badge or active mark; this fills them in before they are
    // first painted.
    refresh();
}

void VaultSidebar::addRow(QLayout* layout, const VaultFilter& filter) {
    auto* row = new GlassNavRow(QString(), filter.systemImage(), false);
    // The filter is captured by value, as the caller's may be a temporary that is gone by the time
    // of a click.
    connect(row, &QAbstractButton::clicked, this, [this, filter] { m_rules.select(filter); });
    if (SidebarRules::hasContextMenu(filter)) {
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this,
                [this, filter, row](const QPoint& position) { popUpMenu(filter, row, position); });
    } else {
        // A right click here ends at the row and is not passed on to a parent widget's context
        // menu.
        row->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    layout->addWidget(row);
    m_rows.append({filter, row});
}

void VaultSidebar::refresh() {
    for (const auto& [filter, row] : m_rows) {
        const SidebarRules::Row shown = m_rules.row(filter);
        row->setText(shown.title);
        // The identifier is built from the title, so renaming a vault or folder also renames its
        // row object; look rows up by filter where a name may change.
        row->setObjectName(shown.identifier);
        row->setAccessibleName(shown.title);
        row->setSystemImage(shown.systemImage);
        row->setBadge(shown.badge);
        row->setActive(shown.isActive);
    }
}

// Returns a pointer that holds only until the next rebuild, which replaces each row; ask again
// after vaults or folders change.
GlassNavRow* VaultSidebar::row(const VaultFilter& filter) const {
    for (const auto& [shown, row] : m_rows)
        if (shown == filter)
            return row;
    return nullptr;
}

QList<VaultFilter> VaultSidebar::filters() const {
    QList<VaultFilter> shown;
    for (const auto& entry : m_rows)
        shown.append(entry.first);
    return shown;
}

QMenu* VaultSidebar::makeContextMenu(const VaultFilter& filter, QWidget* parent) {
    if (!SidebarRules::hasContextMenu(filter))
        return nullptr;
    const VaultClient& vault = m_app.vault();
    // Both stay empty when the engine no longer knows the vault or folder, which the test further
    // down turns into no menu at all.
    std::function<void()> rename, remove;
    if (filter.which() == VaultFilter::Case::vault) {
        if (const std::optional<Vault> shown = vault.vault(filter.id())) {
            // The entry is copied into the callback, so a menu that stays open acts on the vault
            // as it was when the menu was made, even if the engine's list changes meanwhile.
            rename = [this, shown] {
                m_rules.renameVault(*shown);
            };
            remove = [this, shown] {
                m_rules.deleteVault(*shown);
            };
        }
    } else if (const std::optional<VaultFolder> shown = vault.folder(filter.id())) {
        rename = [this, shown] {
            m_rules.renameFolder(*shown);
        };
        remove = [this, shown] {
            m_rules.deleteFolder(*shown);
        };
    }
    if (!rename)
        return nullptr;
    auto* menu = new QMenu(parent);
    // The sidebar is the connection's context, so the callbacks, which use its rules, are cut off
    // when it is destroyed.
    connect(addMenuEntry(*menu, QStringLiteral("Rename…"), QStringLiteral("pencil"), false),
            &QAction::triggered, this, rename);
    connect(addMenuEntry(*menu, QStringLiteral("Delete…"), QStringLiteral("trash"), true),
            &QAction::triggered, this, remove);
    return menu;
}

void VaultSidebar::popUpMenu(const VaultFilter& filter, GlassNavRow* row, const QPoint& position) {
    QMenu* menu = makeContextMenu(filter, this);
    if (!menu)
        return;
    // popup() returns at once while the menu stays open, so the menu cannot be freed here. It
    // deletes itself on closing, and the sidebar as its parent covers the case that it never
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The position comes in the row's own coordinates, whereas popup() expects global ones.
    menu->popup(row->mapToGlobal(position));
}

} // namespace quiventra
