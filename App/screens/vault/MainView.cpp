/*
 * Arranges the three columns and connects the window state's requests to dialogs. A change signal
 * from MacState makes a RequestSheet read the current request and build its dialog through a
 * factory given in followRequests(); when the dialog closes, the request is set back to nullopt.
 * Changes to the engine's lists lead, through a timer, to a check of the filter, and the window
 * title follows the list and detail columns while the view is visible.
 */
#include "App/screens/vault/MainView.h"

#include "App/model/AppModel.h"
#include "App/model/MacState.h"
#include "App/model/VaultDeletion.h"
#include "App/screens/vault/ItemListColumn.h"
#include "App/screens/vault/NameSheet.h"
#include "App/screens/vault/VaultDetail.h"
#include "App/screens/vault/VaultSidebar.h"

#include <QHBoxLayout>

namespace quiventra {

namespace {

const QString productTitle = QStringLiteral("Quiventra");

// The sheet and what it opened over itself come to the front; the topmost takes the focus.
void bringToFront(QDialog& sheet) {
    QWidget* top = &sheet;
    sheet.raise();
    // findChildren() searches the whole subtree, so a dialog opened over another dialog is found
    // too. The last visible one visited is raised last and is the one activated; with none, the
    // sheet itself is.
    for (QDialog* over : sheet.findChildren<QDialog*>()) {
        if (over->isVisible()) {
            over->raise();
            top = over;
        }
    }
    top->activateWindow();
}

} // namespace

MainView::MainView(AppModel& app, MacState& state, SheetMakers::ItemEditor makeEditor, QWidget* parent)
    : QWidget(parent), m_app(app), m_state(state), m_makeEditor(std::move(makeEditor)), m_rules(app, state),
      m_sidebar(new VaultSidebar(app, state)), m_list(new ItemListColumn(app, state)),
      m_detail(new VaultDetail(app, state)), m_editor(app.vault()), m_folderSheet(app.vault()),
      m_vaultSheet(app.vault()), m_vaultConfirmation(app.vault()), m_itemConfirmation(app.vault()),
      m_folderConfirmation(app.vault()) {
    setObjectName(QStringLiteral("mainView"));
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(padding);
    columns->setSpacing(spacing);
    m_sidebar->setFixedWidth(sidebarWidth);
    m_list->setFixedWidth(listWidth);
    // The columns were created without a parent; adding them to this layout makes the view their
    // parent and owner.
    columns->addWidget(m_sidebar);
    columns->addWidget(m_list);
    // The only column with a stretch factor takes the width the others leave: the fixed columns,
    // two gaps and the side padding use 236 + 336 + 24 + 24 = 620, so a view 1000 wide gives the
    // detail 380.
    columns->addWidget(m_detail, 1);

    followRequests();

    // A single shot with no interval fires once control is back in the event loop. Starting it
    // again while it is pending only restarts it, so a burst of list changes ends in one check.
    m_filterCheck.setSingleShot(true);
    m_filterCheck.setInterval(0);
    connect(&m_filterCheck, &QTimer::timeout, this, [this] { m_rules.keepFilterValid(); });
    connect(&m_app.vault(), &VaultClient::foldersChanged, &m_filterCheck, qOverload<>(&QTimer::start));
    connect(&m_app.vault(), &VaultClient::vaultsChanged, &m_filterCheck, qOverload<>(&QTimer::start));
    // The lists may have changed while the vault was locked and this view not there.
    m_filterCheck.start();

    connect(m_list, &ItemListColumn::titleChanged, this, &MainView::refreshTitle);
    connect(m_detail, &VaultDetail::showsItemChanged, this, &MainView::refreshTitle);
}

MainView::~MainView() {
    // window() returns the view itself when it has no parent, and then there is no outer window
    // whose title needs resetting.
    if (QWidget* top = window(); top != this)
        top->setWindowTitle(productTitle);
}

QString MainView::navigationTitle() const {
    return m_detail->showsItem() ? m_list->title() : productTitle;
}

void MainView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // refreshTitle() does nothing while the view is hidden, so title changes from that time are
    // caught up here.
    refreshTitle();
}

void MainView::refreshTitle() {
    if (QWidget* top = window(); top != this && isVisible())
        top->setWindowTitle(navigationTitle());
}

template <typename Dialog, typename Request, typename Make>
void MainView::follow(RequestSheet<Dialog>& sheet, void (MacState::*changed)(),
                      const std::optional<Request>& (MacState::*request)() const,
                      void (MacState::*clear)(std::optional<Request>), Make make) {
    // `sheet` is captured by reference, so it has to be a member of this view and not a local. The
    // signal carries no value; the request is read when it arrives, so the sheet follows the
    // current one.
    connect(&m_state, changed, this, [this, &sheet, request, clear, make] {
        // If clearing the request announces another change, RequestSheet::follow() finds no
        // request and opens nothing.
        sheet.follow((m_state.*request)(), make, [this, clear] { (m_state.*clear)(std::nullopt); });
    });
}

void MainView::followRequests() {
    MacState* state = &m_state;
    AppModel* app = &m_app;
    follow(m_editor, &MacState::editorChanged, &MacState::editor, &MacState::setEditor,
           [this, state, app](const EditorRequest& request) {
               return m_makeEditor(
                   request,
                   [state, app](const VaultItem& saved) {
                       // The lists are read when the save reports back, not when the editor was
                       // opened, so the saved item is looked up in current data.
                       state->reveal(saved, app->vault().items(), app->vault().folders());
                   },
                   this);
           });
    // A request with the id already shown leaves its sheet as it is and does not raise it, so
    // coming to the front needs a signal of its own. The pointer is null while no editor is open.
    connect(&m_state, &MacState::editorToFront, this, [this] {
        if (QDialog* sheet = m_editor.get())
            bringToFront(*sheet);
    });
    follow(m_folderSheet, &MacState::folderRequestChanged, &MacState::folderRequest,
           &MacState::setFolderRequest, [this](const MacFolderRequest& request) {
               return new FolderNameSheet(m_app.vault(), request.folder, request.vaultID, this);
           });
    follow(m_vaultSheet, &MacState::vaultRequestChanged, &MacState::vaultRequest, &MacState::setVaultRequest,
           [this, state](const MacVaultRequest& request) {
               // A vault created here becomes the filter, so the list moves to it.
               return new VaultNameSheet(
                   m_app.vault(), request.vault,
                   [state](const Vault& created) { state->setFilter(VaultFilter::inVault(created.id)); },
                   this);
           });
    follow(m_vaultConfirmation, &MacState::vaultPendingDeleteChanged, &MacState::vaultPendingDelete,
           &MacState::setVaultPendingDelete, [this](const MacDeleteRequest<Vault>& request) {
               const VaultClient& engine = m_app.vault();
               const Vault& vault = request.subject;
               // `vault` is a reference into the request, but the lambda captures a copy, so the
               // action still has its vault after the request is cleared. The texts are worked out
               // once, from the engine as it stands when the confirmation is built.
               return AlertDialog::makeConfirmation(
                   QStringLiteral("mainView.deleteVault"),
                   {MainViewRules::deleteVaultTitle(vault), VaultDeletion::message(vault, engine),
                    VaultDeletion::confirmLabel(vault, engine)},
                   [this, vault] { m_rules.deleteVault(vault); }, this);
           });
    follow(m_itemConfirmation, &MacState::itemPendingDeleteChanged, &MacState::itemPendingDelete,
           &MacState::setItemPendingDelete, [this](const MacDeleteRequest<VaultItem>& request) {
               // The subject is copied into the action here too, so a later request cannot change
               // which item is deleted.
               return AlertDialog::makeConfirmation(
                   QStringLiteral("mainView.deleteItem"),
                   {MainViewRules::deleteItemTitle(request.subject), MainViewRules::deleteItemMessage(),
                    MainViewRules::deleteItemButton()},
                   [this, item = request.subject] { m_rules.deleteItem(item); }, this);
           });
    follow(m_folderConfirmation, &MacState::folderPendingDeleteChanged, &MacState::folderPendingDelete,
           &MacState::setFolderPendingDelete, [this](const MacDeleteRequest<VaultFolder>& request) {
               return AlertDialog::makeConfirmation(
                   QStringLiteral("mainView.deleteFolder"),
                   {MainViewRules::deleteFolderTitle(request.subject), MainViewRules::deleteFolderMessage(),
                    MainViewRules::deleteFolderButton()},
                   [this, folder = request.subject] { m_rules.deleteFolder(folder); }, this);
           });
}

} // namespace quiventra
