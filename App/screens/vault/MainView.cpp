#include "App/screens/vault/MainView.h"

#include "App/model/AppModel.h"
#include "App/model/MacState.h"
#include "App/model/VaultDeletion.h"
#include "App/screens/NameSheet.h"
#include "App/screens/vault/ItemListColumn.h"
#include "App/screens/vault/VaultDetail.h"
#include "App/screens/vault/VaultSidebar.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

namespace quiventra {

namespace {

const QString productTitle = QStringLiteral("Quiventra");

// Closes what `slot` holds without letting its closing clear the request of its successor.
template <typename Dialog> void dismiss(QPointer<Dialog>& slot) {
    if (Dialog* open = slot) {
        slot = nullptr;
        open->reject();
        open->deleteLater();
    }
}

// Opens the sheet window-modal in `slot`; when it closes, however it closes, while it is still the
// one in `slot`, `clear` drops its request.
template <typename Dialog>
void present(QObject* context, QPointer<Dialog>& slot, Dialog* sheet, std::function<void()> clear) {
    slot = sheet;
    sheet->setWindowModality(Qt::WindowModal);
    QObject::connect(sheet, &QDialog::finished, context, [&slot, sheet, clear] {
        if (slot != sheet)
            return;
        slot = nullptr;
        sheet->deleteLater();
        clear();
    });
    sheet->open();
}

} // namespace

MainView::MainView(AppModel& app, MacState& state, SheetMakers::ItemEditor makeEditor, QWidget* parent)
    : QWidget(parent), m_app(app), m_state(state), m_makeEditor(std::move(makeEditor)), m_rules(app, state),
      m_sidebar(new VaultSidebar(app, state)), m_list(new ItemListColumn(app, state)),
      m_detail(new VaultDetail(app, state)) {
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
    if (request && m_editor && request->id == m_editorID)
        return;
    dismiss(m_editor);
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
    present(this, m_editor, sheet, [this] { m_state.setEditor(std::nullopt); });
}

void MainView::presentFolderSheet() {
    const std::optional<MacFolderRequest>& request = m_state.folderRequest();
    if (request && m_folderSheet && request->id == m_folderRequestID)
        return;
    dismiss(m_folderSheet);
    if (!request)
        return;
    m_folderRequestID = request->id;
    present(
        this, m_folderSheet,
        static_cast<QDialog*>(new FolderNameSheet(m_app.vault(), request->folder, request->vaultID, this)),
        [this] { m_state.setFolderRequest(std::nullopt); });
}

void MainView::presentVaultSheet() {
    const std::optional<MacVaultRequest>& request = m_state.vaultRequest();
    if (request && m_vaultSheet && request->id == m_vaultRequestID)
        return;
    dismiss(m_vaultSheet);
    if (!request)
        return;
    m_vaultRequestID = request->id;
    MacState* state = &m_state;
    present(this, m_vaultSheet,
            static_cast<QDialog*>(new VaultNameSheet(
                m_app.vault(), request->vault,
                [state](const Vault& created) { state->setFilter(VaultFilter::inVault(created.id)); }, this)),
            [this] { m_state.setVaultRequest(std::nullopt); });
}

QMessageBox* MainView::confirmation(const char* name, const QString& title, const QString& message,
                                    const QString& destructiveTitle, std::function<void()> confirmed) {
    auto* box = new QMessageBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setWindowTitle(productTitle);
    // Names are the user's: shown as they are, never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(message);
    QPushButton* destructive = box->addButton(destructiveTitle, QMessageBox::DestructiveRole);
    destructive->setObjectName(QStringLiteral("confirm.destructive"));
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("confirm.cancel"));
    // Return does not destroy anything by itself.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::buttonClicked, this, [destructive, confirmed](QAbstractButton* clicked) {
        if (clicked == destructive)
            confirmed();
    });
    return box;
}

void MainView::presentVaultConfirmation() {
    dismiss(m_vaultConfirmation);
    const std::optional<Vault> pending = m_state.vaultPendingDelete();
    if (!pending)
        return;
    const VaultClient& engine = m_app.vault();
    present(this, m_vaultConfirmation,
            confirmation("mainView.deleteVault", MainViewRules::deleteVaultTitle(pending),
                         VaultDeletion::message(pending, engine),
                         VaultDeletion::confirmLabel(pending, engine),
                         [this, vault = *pending] { m_rules.deleteVault(vault); }),
            [this] { m_state.setVaultPendingDelete(std::nullopt); });
}

void MainView::presentItemConfirmation() {
    dismiss(m_itemConfirmation);
    const std::optional<VaultItem> pending = m_state.itemPendingDelete();
    if (!pending)
        return;
    present(this, m_itemConfirmation,
            confirmation("mainView.deleteItem", MainViewRules::deleteItemTitle(pending),
                         MainViewRules::deleteItemMessage(), MainViewRules::deleteItemButton(),
                         [this, item = *pending] { m_rules.deleteItem(item); }),
            [this] { m_state.setItemPendingDelete(std::nullopt); });
}

void MainView::presentFolderConfirmation() {
    dismiss(m_folderConfirmation);
    const std::optional<VaultFolder> pending = m_state.folderPendingDelete();
    if (!pending)
        return;
    present(this, m_folderConfirmation,
            confirmation("mainView.deleteFolder", MainViewRules::deleteFolderTitle(pending),
                         MainViewRules::deleteFolderMessage(), MainViewRules::deleteFolderButton(),
                         [this, folder = *pending] { m_rules.deleteFolder(folder); }),
            [this] { m_state.setFolderPendingDelete(std::nullopt); });
}

} // namespace quiventra
