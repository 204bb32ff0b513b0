#pragma once

#include "App/model/AssignChanged.h"
#include "App/model/EditorRequest.h"
#include "App/model/MacDeleteRequest.h"
#include "App/model/MacFolderRequest.h"
#include "App/model/MacVaultRequest.h"
#include "App/model/VaultFilter.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace quiventra {

// The window state the main window, the tray popup, the settings window and the menu commands share:
// the item list's filter, selection and search, the open editor and name sheet, and what awaits
// confirmation of deletion. Each sheet and confirmation is asked for by a request with an id of its
// own, which the view presenting it follows. Values and deletion requests notify only when they change
// (a deletion when it asks for another object); the editor and name-sheet requests on every
// assignment. Whoever opens the editor asks through openEditor(), which never replaces an open one.
// Main thread only.
class MacState : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<VaultFilter> filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(std::optional<QString> selectedItemID READ selectedItemID WRITE setSelectedItemID NOTIFY
                   selectedItemIDChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(
        qint64 focusSearchTick READ focusSearchTick WRITE setFocusSearchTick NOTIFY focusSearchTickChanged)
    Q_PROPERTY(std::optional<EditorRequest> editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(std::optional<MacFolderRequest> folderRequest READ folderRequest WRITE setFolderRequest NOTIFY
                   folderRequestChanged)
    Q_PROPERTY(std::optional<MacVaultRequest> vaultRequest READ vaultRequest WRITE setVaultRequest NOTIFY
                   vaultRequestChanged)
    Q_PROPERTY(std::optional<MacDeleteRequest<VaultItem>> itemPendingDelete READ itemPendingDelete WRITE
                   setItemPendingDelete NOTIFY itemPendingDeleteChanged)
    Q_PROPERTY(std::optional<MacDeleteRequest<VaultFolder>> folderPendingDelete READ folderPendingDelete WRITE
                   setFolderPendingDelete NOTIFY folderPendingDeleteChanged)
    Q_PROPERTY(std::optional<MacDeleteRequest<Vault>> vaultPendingDelete READ vaultPendingDelete WRITE
                   setVaultPendingDelete NOTIFY vaultPendingDeleteChanged)

public:
    using Clock = std::function<QDateTime()>;

    // `clock` stamps the new items newItem() makes.
    explicit MacState(Clock clock = &QDateTime::currentDateTimeUtc, QObject* parent = nullptr);

    // Absent counts as all items wherever the filter is read.
    const std::optional<VaultFilter>& filter() const { return m_filter; }
    VaultFilter effectiveFilter() const { return m_filter.value_or(VaultFilter::all()); }
    const std::optional<QString>& selectedItemID() const { return m_selectedItemID; }
    const QString& search() const { return m_search; }
    qint64 focusSearchTick() const { return m_focusSearchTick; }
    const std::optional<EditorRequest>& editor() const { return m_editor; }
    const std::optional<MacFolderRequest>& folderRequest() const { return m_folderRequest; }
    const std::optional<MacVaultRequest>& vaultRequest() const { return m_vaultRequest; }
    const std::optional<MacDeleteRequest<VaultItem>>& itemPendingDelete() const {
        return m_itemPendingDelete;
    }
    const std::optional<MacDeleteRequest<VaultFolder>>& folderPendingDelete() const {
        return m_folderPendingDelete;
    }
    const std::optional<MacDeleteRequest<Vault>>& vaultPendingDelete() const { return m_vaultPendingDelete; }

    void setFilter(std::optional<VaultFilter> filter);
    void setSelectedItemID(std::optional<QString> id);
    void setSearch(QString search);
    void setFocusSearchTick(qint64 tick);
    void setEditor(std::optional<EditorRequest> request);
    void setFolderRequest(std::optional<MacFolderRequest> request);
    void setVaultRequest(std::optional<MacVaultRequest> request);
    void setItemPendingDelete(std::optional<MacDeleteRequest<VaultItem>> request);
    void setFolderPendingDelete(std::optional<MacDeleteRequest<VaultFolder>> request);
    void setVaultPendingDelete(std::optional<MacDeleteRequest<Vault>> request);

    // Drops everything that could show or act on vault contents: the editor, the name sheets, the
    // pending deletions and the search text. Filter, selection and the focus counter stay.
    void clearSensitive();
    // Opens the editor on the request, unless an editor is open: as a document window would, the open
    // one is brought to the front instead (editorToFront), with what was typed into it.
    void openEditor(EditorRequest request);
    // Opens the editor, as openEditor() does, on a new item of the type, placed by the current
    // filter: its folder under a folder filter, a favourite under favourites, in the filter's vault.
    void newItem(const ItemType& type, const QList<VaultFolder>& folders);
    // Selects the item and makes it visible: the search is emptied, and a filter that would hide it
    // gives way to all items.
    void reveal(const VaultItem& item, const QList<VaultItem>& items, const QList<VaultFolder>& folders);
    void reveal(const VaultItem& item, const VaultItemList& items, const QList<VaultFolder>& folders);

signals:
    void filterChanged();
    void selectedItemIDChanged();
    void searchChanged();
    void focusSearchTickChanged();
    void editorChanged();
    // The open editor was asked for again: its sheet comes to the front and takes the focus.
    void editorToFront();
    void folderRequestChanged();
    void vaultRequestChanged();
    void itemPendingDeleteChanged();
    void folderPendingDeleteChanged();
    void vaultPendingDeleteChanged();

private:
    template <typename T> void assign(T& field, T value, void (MacState::*changed)()) {
        if (assignChanged(field, std::move(value)))
            emit(this->*changed)();
    }
    template <typename Items>
    void revealIn(const VaultItem& item, const Items& items, const QList<VaultFolder>& folders);
    template <typename T> void announce(T& field, T value, void (MacState::*changed)()) {
        field = std::move(value);
        emit(this->*changed)();
    }

    Clock m_clock;
    std::optional<VaultFilter> m_filter = VaultFilter::all();
    std::optional<QString> m_selectedItemID;
    QString m_search;
    qint64 m_focusSearchTick = 0;
    std::optional<EditorRequest> m_editor;
    std::optional<MacFolderRequest> m_folderRequest;
    std::optional<MacVaultRequest> m_vaultRequest;
    std::optional<MacDeleteRequest<VaultItem>> m_itemPendingDelete;
    std::optional<MacDeleteRequest<VaultFolder>> m_folderPendingDelete;
    std::optional<MacDeleteRequest<Vault>> m_vaultPendingDelete;
};

} // namespace quiventra
