/*
 * Runs the copy, favourite, move and delete actions against the app model's engine, clipboard and
 * toasts. Public calls return at once: they mark the item's id as busy where that is tracked, then
 * start a coroutine that awaits the engine, shows a toast, runs the caller's callback and takes
 * the id out again. Favourite changes and moves share one set of ids, so one blocks the other for
 * the same item. The three deletions share one coroutine and differ only in their arguments.
 */
#include "App/model/ItemActions.h"

#include "App/model/AppModel.h"
#include "App/model/Operation.h"
#include "App/model/ToastCenter.h"
#include "App/model/VaultDisplayName.h"
#include "QuiventraKit/security/SecureClipboard.h"
#include "QuiventraKit/tools/TOTP.h"

#include <QPointer>

namespace quiventra {

namespace {

const QString copySymbol = QStringLiteral("doc.on.doc.fill");
const QString failureSymbol = QStringLiteral("exclamationmark.triangle.fill");
const QString deletedSymbol = QStringLiteral("trash.fill");

// The object a caller's callback depends on: the callback runs only while it exists, or always when
// the caller named none.
class CallbackContext {
public:
    // The flag records whether a context was given, because a null QPointer alone could mean
    // either that none was named or that it has since been destroyed.
    explicit CallbackContext(QObject* context) : m_context(context), m_named(context != nullptr) {}
    bool mayRun() const { return !m_named || m_context; }

private:
    QPointer<QObject> m_context;
    bool m_named;
};

// Puts the id into the set or takes it out; whether the set changed.
bool mark(QSet<QString>& ids, const QString& id, bool in) {
    // Nothing to do when the id is already where it should be; returning false keeps the callers
    // from emitting a change signal.
    if (in == ids.contains(id))
        return false;
    if (in)
        ids.insert(id);
    else
        ids.remove(id);
    return true;
}

} // namespace

ItemActions::ItemActions(AppModel& app, QObject* parent) : QObject(parent), m_app(app) {}

void ItemActions::setSaving(const QString& itemID, bool saving) {
    if (mark(m_savingItemIDs, itemID, saving))
        emit savingItemIDsChanged();
}

void ItemActions::setDeleting(const QString& itemID, bool deleting) {
    if (mark(m_deletingItemIDs, itemID, deleting))
        emit deletingItemIDsChanged();
}

void ItemActions::copy(const QString& text, const QString& label, bool sensitive) {
    if (text.isEmpty())
        return;
    // The toast takes its seconds from the same clearDelay, so the two cannot disagree: at 30 s a
    // one-time code reads "Code copied · clears in 30 s".
    m_app.clipboard().copy(text, sensitive, SecureClipboard::clearDelay);
    m_app.userDidInteract();
    const QString clears =
        QStringLiteral(" copied · clears in %1 s").arg(SecureClipboard::clearDelay.count());
    m_app.toasts().show(label + (sensitive ? clears : QStringLiteral(" copied")), copySymbol);
}

void ItemActions::copyCode(const VaultItem& item) {
    if (!item.login || !item.login->totp || item.login->totp->isEmpty())
        return;
    const QDateTime now = m_app.now();
    QString code;
    try {
        // Parsing and computing both stay inside the try, so a failure in either shows the toast
        // and leaves the clipboard alone.
        code = TOTP::code(TOTP::parse(*item.login->totp), now.toSecsSinceEpoch()).code;
    } catch (...) {
        m_app.toasts().show(QStringLiteral("The authenticator key on this item is not valid."),
                            failureSymbol);
        return;
    }
    // Going through copy gives the code the delayed clearing, the activity mark and the toast of
    // any other secret.
    copy(code, QStringLiteral("Code"), true);
}

void ItemActions::toggleFavorite(const VaultItem& item) {
    if (m_savingItemIDs.contains(item.id))
        return;
    // The mark is flipped on the engine's copy, not on what the caller holds.
    std::optional<VaultItem> current = m_app.vault().item(item.id);
    // The engine no longer has the item, so there is nothing to flip and the id is never marked as
    // saving.
    if (!current)
        return;
    current->favorite = !current->favorite;
    // Mark before starting: a QCoro task runs at once up to its first suspension, so a save that
    // ends immediately would otherwise clear the id first and leave it marked for good.
    setSaving(item.id, true);
    saveFavorite(std::move(*current));
}

QCoro::Task<> ItemActions::saveFavorite(VaultItem changed) {
    // Taken before the item is moved into the engine call, since the id is needed again at the
    // end.
    const QString id = changed.id;
    const std::optional<OperationResult<SaveOutcome>> saved =
        co_await guarded(this, m_app.vault().saveItem(std::move(changed)));
    // Without a result the coroutine leaves without touching this object's members again.
    if (!saved)
        co_return;
    if (!saved->succeeded())
        m_app.toasts().show(*saved->errorText(), failureSymbol);
    setSaving(id, false);
}

void ItemActions::moveItem(const VaultItem& item, const Vault& target, QObject* context,
                           std::function<void(const VaultItem&)> onMoved) {
    if (m_savingItemIDs.contains(item.id))
        return;
    setSaving(item.id, true);
    // The returned task is dropped on purpose; a QCoro coroutine keeps running without its task
    // object.
    runMove(item, target, context, std::move(onMoved));
}

QCoro::Task<> ItemActions::runMove(VaultItem item, Vault target, QObject* context,
                                   std::function<void(const VaultItem&)> onMoved) {
    // Wrapped before the first suspension, because the raw pointer may dangle once the engine call
    // has been awaited. Item and target are by-value parameters for the same reason.
    const CallbackContext callback(context);
    const std::optional<OperationResult<VaultItem>> moved =
        co_await guarded(this, m_app.vault().moveItem(item.id, target.id));
    if (!moved)
        co_return;
    if (moved->succeeded()) {
        m_app.toasts().show(QStringLiteral("Moved to ") + displayName(target),
                            QStringLiteral("arrow.right.circle.fill"));
        // The callback runs while the item's old id is still marked as saving.
        if (onMoved && callback.mayRun())
            onMoved(*moved->value);
    } else if (!moved->failedChangedElsewhere()) {
        // A change made on another device gets no toast here, as the engine's own notice explains
        // it.
        m_app.toasts().show(*moved->errorText(), failureSymbol);
    }
    // This is the id the move started with, not the new one the moved copy carries.
    setSaving(item.id, false);
}

void ItemActions::deleteItem(const VaultItem& item, QObject* context, std::function<void()> onDeleted) {
    VaultClient* vault = &m_app.vault();
    setDeleting(item.id, true);
    runDeletion(
        QStringLiteral("Item deleted"), true, context, std::move(onDeleted),
        [vault, id = item.id] { return vault->deleteItem(id); },
        [this, id = item.id] { setDeleting(id, false); });
}

void ItemActions::deleteFolder(const VaultFolder& folder, QObject* context, std::function<void()> onDeleted) {
    VaultClient* vault = &m_app.vault();
    runDeletion(QStringLiteral("Folder deleted"), true, context, std::move(onDeleted),
                [vault, id = folder.id] { return vault->deleteFolder(id); });
}

void ItemActions::deleteVault(const Vault& target, QObject* context, std::function<void()> onDeleted) {
    // The false lets a failure caused by another device's change reach the toast, which item and
    // folder deletions keep quiet.
    VaultClient* vault = &m_app.vault();
    // A vault the server kept is reported like any other failure.
    runDeletion(QStringLiteral("Vault deleted"), false, context, std::move(onDeleted),
                [vault, id = target.id] { return vault->deleteVault(id); });
}

QCoro::Task<> ItemActions::runDeletion(QString toast, bool quietOnChangedElsewhere, QObject* context,
                                       std::function<void()> onDeleted,
                                       std::function<QCoro::Task<>()> deletion,
                                       std::function<void()> onEnded) {
    const CallbackContext callback(context);
    // The engine call starts here. The function object is a by-value parameter, so the id it
    // captured lives in the coroutine's frame across the suspension.
    QCoro::Task<> running = deletion();
    const std::optional<OperationResult<void>> deleted = co_await guarded(this, std::move(running));
    if (!deleted)
        co_return;
    if (deleted->succeeded()) {
        m_app.toasts().show(toast, deletedSymbol);
        if (onDeleted && callback.mayRun())
            onDeleted();
    } else if (!(quietOnChangedElsewhere && deleted->failedChangedElsewhere())) {
        m_app.toasts().show(*deleted->errorText(), failureSymbol);
    }
    // Only item deletion passes this; folders and vaults have no busy mark to clear.
    if (onEnded)
        onEnded();
}

} // namespace quiventra
