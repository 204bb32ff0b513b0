/*
 * Supplies the texts and sizes of the folder and vault name sheets and runs their saves.
 * saveFolder() and saveVault() build a closure that the model keeps. save() trims the name, marks
 * the model busy and hands over to run(), which awaits the closure's task and then either emits
 * finished or sets the error text. The closures hold the engine by plain pointer, so the engine
 * must outlive the model and every save under way.
 */
#include "App/model/NameSheetModel.h"

#include "App/model/Operation.h"
#include "App/model/TextTrim.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/model/VaultID.h"

namespace quiventra {

namespace {

// A free coroutine taking its arguments by value: they live in its own frame, so they stay valid
// even when the closure that started it is gone.
QCoro::Task<> storeFolder(VaultClient* engine, VaultFolder folder) {
    co_await engine->saveFolder(std::move(folder));
}

QCoro::Task<> createVault(VaultClient* engine, QString name, QString id,
                          std::function<void(const Vault&)> onCreated) {
    const Vault created = co_await engine->createVault(std::move(name), std::move(id));
    // Calling an empty std::function throws, which would report a vault that was created as a
    // failed save.
    if (onCreated)
        onCreated(created);
}

QCoro::Task<> renameVault(VaultClient* engine, QString id, QString name) {
    co_await engine->renameVault(std::move(id), std::move(name));
}

} // namespace

NameSheetLayout NameSheetLayout::folder(bool creating) {
    return {creating ? QStringLiteral("New Folder") : QStringLiteral("Rename Folder"),
            QStringLiteral("Folder name"),
            QStringLiteral("folder.name"),
            QStringLiteral("folder.save"),
            QSize(400, 190),
            std::nullopt};
}

NameSheetLayout NameSheetLayout::vault(bool creating) {
    std::optional<QString> footer;
    if (creating)
        footer =
            QStringLiteral("A vault has its own encryption key. Use one to keep a set of items apart — for "
                           "example the logins an AI agent is allowed to open.");
    return {creating ? QStringLiteral("New Vault") : QStringLiteral("Rename Vault"),
            QStringLiteral("Vault name"),
            QStringLiteral("vault.name"),
            QStringLiteral("vault.save"),
            QSize(420, 250),
            footer};
}

NameSheetModel::NameSheetModel(QString initialName, Save save, QObject* parent)
    : QObject(parent), m_name(std::move(initialName)), m_save(std::move(save)) {}

NameSheetModel::Save NameSheetModel::saveFolder(VaultClient& engine, std::optional<VaultFolder> folder,
                                                QString vaultID) {
    // newID is drawn once, when the closure is built, so a second try after a failed save sends
    // the same id again.
    return [engine = &engine, folder = std::move(folder), vaultID = std::move(vaultID),
            newID = VaultID::newID()](const QString& name) {
        VaultFolder saved = folder.value_or(VaultFolder(name, newID));
        saved.name = name;
        // Only a new folder takes vaultID; a renamed one keeps the vault it was copied with.
        if (!folder)
            saved.vaultId = vaultID;
        return storeFolder(engine, std::move(saved));
    };
}

NameSheetModel::Save NameSheetModel::saveVault(VaultClient& engine, std::optional<Vault> vault,
                                               std::function<void(const Vault&)> onCreated) {
    return [engine = &engine, vault = std::move(vault), onCreated = std::move(onCreated),
            newID = VaultID::newID()](const QString& name) {
        if (vault)
            return renameVault(engine, vault->id, name);
        return createVault(engine, name, newID, onCreated);
    };
}

void NameSheetModel::setName(QString name) {
    if (m_name == name)
        return;
    m_name = std::move(name);
    emit nameChanged();
}

bool NameSheetModel::canSave() const {
    return !m_busy && !TextTrim::spacesAndTabs(m_name).isEmpty();
}

void NameSheetModel::save() {
    const QString name = TextTrim::whitespaceAndLineBreaks(m_name);
    if (name.isEmpty() || m_busy)
        return;
    // Set before run() starts, so a second save() during the wait returns at the check above.
    setBusy(true);
    setErrorText(std::nullopt);
    run(name);
}

QCoro::Task<> NameSheetModel::run(QString trimmed) {
    // The save is the sheet's own copy, so it finishes even if the sheet goes away meanwhile.
    const Save save = m_save;
    QCoro::Task<> saving = save(trimmed);
    // If the model was destroyed during the wait, the result is empty and no member may be touched
    // any more.
    const std::optional<OperationResult<void>> saved = co_await guarded(this, std::move(saving));
    if (!saved)
        co_return;
    // Busy is still true while finished goes out, so a save() called from a directly connected
    // slot does nothing.
    if (saved->succeeded() || saved->failedChangedElsewhere())
        emit finished();
    else
        setErrorText(saved->errorText());
    setBusy(false);
}

void NameSheetModel::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void NameSheetModel::setErrorText(std::optional<QString> text) {
    if (m_errorText == text)
        return;
    m_errorText = std::move(text);
    emit errorTextChanged();
}

} // namespace quiventra
