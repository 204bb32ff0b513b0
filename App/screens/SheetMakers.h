#pragma once

#include "App/model/EditorRequest.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace quiventra {

// How a screen builds a sheet that belongs to another screen: the item editor over the vault, the
// generator over the editor. A screen sees only the floors below it, so the desktop floor, which sees
// every screen, supplies the makers (desktop/ScreenSheets). A made sheet is a child of `parent`, not
// yet open.
namespace SheetMakers {

// The item editor on `request`; `onSaved` receives the stored item after a successful save.
using ItemEditor = std::function<QDialog*(
    const EditorRequest& request, std::function<void(const VaultItem& saved)> onSaved, QWidget* parent)>;
// The password generator; `onUse` receives the password the user chose to use.
using Generator =
    std::function<QDialog*(std::function<void(const QString& generated)> onUse, QWidget* parent)>;

} // namespace SheetMakers

} // namespace quiventra
