#pragma once

#include "App/model/EditorRequest.h"

#include <QDialog>
#include <functional>

namespace quiventra {

class AppModel;

// The sheet that creates or edits one item: it works on a copy of the request's item and saves it
// through the engine. Opened window-modal with open(); closes itself after a successful save, after
// handing the stored item to `onSaved`.
class ItemEditorView : public QDialog {
    Q_OBJECT

public:
    using SavedHandler = std::function<void(const VaultItem&)>;

    ItemEditorView(AppModel& model, EditorRequest request, SavedHandler onSaved = {},
                   QWidget* parent = nullptr);
};

} // namespace quiventra
