#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QMessageBox;
class QVBoxLayout;

namespace quiventra {

class AppModel;
class GlassButton;
class GlassEmptyState;
class GlassForm;
class GlassIconButton;
class GlassText;
class ItemEditorView;
class ItemIcon;

// The detail form of one item, looked up in the engine by id on every refresh, so a change from a
// sync, the editor or a menu command shows at once; "Item Not Found" while the engine has no item
// under the id. It copies, reveals, marks favourites, opens its own editor sheet, moves the item to
// another vault and deletes it after its own confirmation.
class ItemDetailView : public QWidget {
    Q_OBJECT

public:
    using DeletedHandler = std::function<void()>;
    using MovedHandler = std::function<void(const VaultItem& copy)>;

    // What the view reaches outside the app model: the program's own unless set.
    struct Services {
        // Opens a web address with the system (the user's browser).
        std::function<void(const QUrl& url)> openURL;
        // The clock of the one-time code.
        std::function<QDateTime()> clock;
    };

    // `onDeleted` runs after the view's own deletion; `onMoved` after its own move to another vault
    // (without one, `onDeleted` runs instead). Both may run after the view is gone, since a deletion
    // or move it started outlives it: they must not reach into it.
    ItemDetailView(AppModel& model, QString itemID, DeletedHandler onDeleted = {}, MovedHandler onMoved = {},
                   QWidget* parent = nullptr, Services services = {});

    const QString& itemID() const { return m_itemID; }
    // A deletion started here is running.
    bool isBusy() const { return m_busy; }
    // The open editor sheet, if any.
    ItemEditorView* editor() const;
    // The open delete confirmation, if any.
    QMessageBox* deleteConfirmation() const;
    // The move menu's entries, one per other vault.
    QMenu* moveMenu() const { return m_moveMenu; }

private:
    void buildForm();
    QWidget* makeTopRow();
    QWidget* makeDates();
    QWidget* makeActions();
    void refresh();
    void showItem(const VaultItem& item);
    void clearFieldSections();
    void refreshKindLine(const VaultItem& item);
    void refreshMoveMenu(const VaultItem& item);
    void refreshEnabled();
    void applyTitleColor();

    void openEditor();
    void confirmDeletion();
    void startDeletion(const VaultItem& item);
    void setBusy(bool busy);

    AppModel& m_app;
    QString m_itemID;
    DeletedHandler m_onDeleted;
    MovedHandler m_onMoved;
    Services m_services;
    bool m_busy = false;
    // The item as last shown, none while it is not found.
    std::optional<VaultItem> m_shown;

    GlassEmptyState* m_notFound;
    GlassForm* m_form;
    ItemIcon* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QWidget* m_kindLine = nullptr;
    GlassIconButton* m_favorite = nullptr;
    GlassButton* m_edit = nullptr;
    QWidget* m_fieldSections = nullptr;
    QVBoxLayout* m_fieldLayout = nullptr;
    GlassText* m_updated = nullptr;
    GlassText* m_created = nullptr;
    GlassButton* m_move = nullptr;
    QMenu* m_moveMenu = nullptr;
    GlassButton* m_delete = nullptr;
    QWidget* m_actionsFooter = nullptr;
    QPointer<ItemEditorView> m_editor;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace quiventra
