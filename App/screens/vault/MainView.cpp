#include "App/screens/vault/MainView.h"

#include "App/model/AppModel.h"
#include "App/model/MacState.h"
#include "App/model/VaultDeletion.h"
#include "App/screens/NameSheet.h"
#include "App/screens/vault/ItemListColumn.h"
#include "App/screens/vault/VaultDetail.h"
#include "App/screens/vault/VaultSidebar.h"

#include <QHBoxLayout>

namespace quiventra {

namespace {

const QString productTitle = QStringLiteral("Quiventra");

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
    columns->addWidget(m_sidebar);
    columns->addWidget(m_list);
    columns->addWidget(m_detail, 1);

    connect(&m_state, &MacState::editorChanged, this, &MainView::presentEditor);
    connect(&m_state, &MacState::folderRequestChanged, this, &MainView::presentFolderSheet);
    connect(&m_state, &MacState::vaultRequestChanged, this, &MainView::presentVaultSheet);
    connect(&m_state, &MacState::vaultPendingDeleteChanged, this, &MainView::presentVaultConfirmation);
    connect(&m_state, &MacState::itemPendingDeleteChanged, this, &MainView::presentItemConfirmation);
    connect(&m_state, &MacState::folderPendingDeleteChanged, this, &MainView::presentFolderConfirmation);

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
    if (QWidget* top = window(); top != this)
        top->setWindowTitle(productTitle);
}

QString MainView::navigationTitle() const {
    return m_detail->showsItem() ? m_list->title() : productTitle;
}

void MainView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshTitle();
}

void MainView::refreshTitle() {
    if (QWidget* top = window(); top != this && isVisible())
        top->setWindowTitle(navigationTitle());
}

void MainView::presentEditor() {
    const std::optional<EditorRequest>& request = m_state.editor();
    if (request && m_editor.get() && request->id == m_editorID)
        return;
    m_editor.dismiss();
    if (!request)
        return;
    m_editorID = request->id;
    MacState* state = &m_state;
    AppModel* app = &m_app;
    QDialog* sheet = m_makeEditor(
        *request,
        [state, app](const VaultItem& saved) {
            state->reveal(saved, app->vault().items(), app->vault().folders());
        },
        this);
    m_editor.present(sheet, [this] { m_state.setEditor(std::nullopt); });
}

void MainView::presentFolderSheet() {
    const std::optional<MacFolderRequest>& request = m_state.folderRequest();
    if (request && m_folderSheet.get() && request->id == m_folderRequestID)
        return;
    m_folderSheet.dismiss();
    if (!request)
        return;
    m_folderRequestID = request->id;
    m_folderSheet.present(new FolderNameSheet(m_app.vault(), request->folder, request->vaultID, this),
                          [this] { m_state.setFolderRequest(std::nullopt); });
}

void MainView::presentVaultSheet() {
    const std::optional<MacVaultRequest>& request = m_state.vaultRequest();
    if (request && m_vaultSheet.get() && request->id == m_vaultRequestID)
        return;
    m_vaultSheet.dismiss();
    if (!request)
        return;
    m_vaultRequestID = request->id;
    MacState* state = &m_state;
    m_vaultSheet.present(
        new VaultNameSheet(
            m_app.vault(), request->vault,
            [state](const Vault& created) { state->setFilter(VaultFilter::inVault(created.id)); }, this),
        [this] { m_state.setVaultRequest(std::nullopt); });
}

void MainView::presentVaultConfirmation() {
    m_vaultConfirmation.dismiss();
    const std::optional<MacDeleteRequest<Vault>>& request = m_state.vaultPendingDelete();
    if (!request)
        return;
    const std::optional<Vault> pending = request->subject;
    const VaultClient& engine = m_app.vault();
    m_vaultConfirmation.present(
        ConfirmationDialog::make(
            QStringLiteral("mainView.deleteVault"),
            {MainViewRules::deleteVaultTitle(pending), VaultDeletion::message(pending, engine),
             VaultDeletion::confirmLabel(pending, engine)},
            [this, vault = *pending] { m_rules.deleteVault(vault); }, this),
        [this] { m_state.setVaultPendingDelete(std::nullopt); });
}

void MainView::presentItemConfirmation() {
    m_itemConfirmation.dismiss();
    const std::optional<MacDeleteRequest<VaultItem>>& request = m_state.itemPendingDelete();
    if (!request)
        return;
    const std::optional<VaultItem> pending = request->subject;
    m_itemConfirmation.present(ConfirmationDialog::make(
                                   QStringLiteral("mainView.deleteItem"),
                                   {MainViewRules::deleteItemTitle(pending),
                                    MainViewRules::deleteItemMessage(), MainViewRules::deleteItemButton()},
                                   [this, item = *pending] { m_rules.deleteItem(item); }, this),
                               [this] { m_state.setItemPendingDelete(std::nullopt); });
}

void MainView::presentFolderConfirmation() {
    m_folderConfirmation.dismiss();
    const std::optional<MacDeleteRequest<VaultFolder>>& request = m_state.folderPendingDelete();
    if (!request)
        return;
    const std::optional<VaultFolder> pending = request->subject;
    m_folderConfirmation.present(
        ConfirmationDialog::make(
            QStringLiteral("mainView.deleteFolder"),
            {MainViewRules::deleteFolderTitle(pending), MainViewRules::deleteFolderMessage(),
             MainViewRules::deleteFolderButton()},
            [this, folder = *pending] { m_rules.deleteFolder(folder); }, this),
        [this] { m_state.setFolderPendingDelete(std::nullopt); });
}

} // namespace quiventra
