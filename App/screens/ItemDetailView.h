#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QWidget>
#include <functional>

namespace quiventra {

class AppModel;

// The detail form of one item, looked up in the engine by id on every refresh, so a change from a
// sync, the editor or a menu command shows at once.
class ItemDetailView : public QWidget {
    Q_OBJECT

public:
    using DeletedHandler = std::function<void()>;
    using MovedHandler = std::function<void(const VaultItem& copy)>;

    // `onDeleted` runs after the view's own deletion; `onMoved` after its own move to another vault
    // (without one, `onDeleted` runs instead).
    ItemDetailView(AppModel& model, QString itemID, DeletedHandler onDeleted = {}, MovedHandler onMoved = {},
                   QWidget* parent = nullptr);
};

} // namespace quiventra
