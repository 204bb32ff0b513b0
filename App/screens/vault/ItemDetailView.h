#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QDateTime>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace quiventra {

class AppModel;
class GlassButton;
class GlassEmptyState;
class GlassForm;
class GlassIconButton;
class GlassText;
class ItemIcon;
class MacState;

// The detail form of one item, looked up in the engine by id on every refresh, so a change from a
// sync, the editor or a menu command shows at once; "Item Not Found" while the engine has no item
// under the id. It copies, reveals, marks favourites and moves the item to another vault; its Edit and
// Delete ask the window state for the editor and the delete confirmation, which the main view presents
// as it does for every other caller.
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

    // `onMoved` runs after the view's own move to another vault (without one, `onDeleted` runs
    // instead). Both may run after the view is gone, since a move it started outlives it: they must
    // not reach into it.
    ItemDetailView(AppModel& model, MacState& state, QString itemID, DeletedHandler onDeleted = {},
                   MovedHandler onMoved = {}, QWidget* parent = nullptr, Services services = {});

    const QString& itemID() const { return m_itemID; }
    // The item's deletion is running.
    bool isBusy() const;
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

    AppModel& m_app;
    MacState& m_state;
    QString m_itemID;
    DeletedHandler m_onDeleted;
    MovedHandler m_onMoved;
    Services m_services;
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
};

} // namespace quiventra
