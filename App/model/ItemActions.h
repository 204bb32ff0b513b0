#pragma once

#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultFolder.h"
#include "QuiventraKit/model/VaultItem.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

namespace quiventra {

class AppModel;

// The actions the screens run on what the vault holds: copying through the self-clearing clipboard,
// the favourite mark, moving an item and deleting items, folders and vaults. Each reports only by the
// app model's toasts; a callback runs only while its `context` (when given) still exists. Owned by the
// app model, on the main thread; the id sets notify only when they change.
class ItemActions : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSet<QString> savingItemIDs READ savingItemIDs NOTIFY savingItemIDsChanged)
    Q_PROPERTY(QSet<QString> deletingItemIDs READ deletingItemIDs NOTIFY deletingItemIDsChanged)

public:
    explicit ItemActions(AppModel& app, QObject* parent = nullptr);

    // Ids of items whose favourite change or move runs.
    const QSet<QString>& savingItemIDs() const { return m_savingItemIDs; }
    // Ids of items whose deletion runs.
    const QSet<QString>& deletingItemIDs() const { return m_deletingItemIDs; }

    // Copies through the self-clearing clipboard; a secret is cleared after 30 s. Empty text: nothing.
    void copy(const QString& text, const QString& label, bool sensitive);
    // Copies the item's current one-time code as a secret.
    void copyCode(const VaultItem& item);
    // Flips the favourite mark of the engine's copy of the item. Ignored while a favourite change or
    // move of the item runs.
    void toggleFavorite(const VaultItem& item);
    // Moves the item into the vault; `onMoved` receives the copy there (with its new id).
    void moveItem(const VaultItem& item, const Vault& target, QObject* context = nullptr,
                  std::function<void(const VaultItem&)> onMoved = {});
    // The item's id is in `deletingItemIDs` while its deletion runs.
    void deleteItem(const VaultItem& item, QObject* context = nullptr, std::function<void()> onDeleted = {});
    void deleteFolder(const VaultFolder& folder, QObject* context = nullptr,
                      std::function<void()> onDeleted = {});
    void deleteVault(const Vault& vault, QObject* context = nullptr, std::function<void()> onDeleted = {});

signals:
    void savingItemIDsChanged();
    void deletingItemIDsChanged();

private:
    void setSaving(const QString& itemID, bool saving);
    void setDeleting(const QString& itemID, bool deleting);
    QCoro::Task<> saveFavorite(VaultItem changed);
    QCoro::Task<> runMove(VaultItem item, Vault target, QObject* context,
                          std::function<void(const VaultItem&)> onMoved);
    QCoro::Task<> runDeletion(QString toast, bool quietOnChangedElsewhere, QObject* context,
                              std::function<void()> onDeleted, std::function<QCoro::Task<>()> deletion,
                              std::function<void()> onEnded = {});

    AppModel& m_app;
    QSet<QString> m_savingItemIDs;
    QSet<QString> m_deletingItemIDs;
};

} // namespace quiventra
