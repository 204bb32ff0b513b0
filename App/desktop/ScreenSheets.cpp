/*
 * Builds the item editor and the generator behind plain callables, so a screen can open them
 * without knowing their classes. The callables hold app by reference, so it must outlive them.
 */
#include "App/desktop/ScreenSheets.h"

#include "App/screens/editor/ItemEditorView.h"
#include "App/screens/generator/GeneratorView.h"

namespace quiventra {

SheetMakers::Generator generatorMaker(AppModel& app) {
    return [&app](std::function<void(const QString&)> onUse, QWidget* parent) -> QDialog* {
        return new GeneratorView(app, std::move(onUse), parent);
    };
}

SheetMakers::ItemEditor itemEditorMaker(AppModel& app) {
    return [&app](const EditorRequest& request, std::function<void(const VaultItem&)> onSaved,
                  QWidget* parent) -> QDialog* {
        return new ItemEditorView(app, request, generatorMaker(app), std::move(onSaved), parent);
    };
}

} // namespace quiventra
