#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace quiventra {

class GlassSection;
class GlassSheetBar;
class GlassText;

// The pieces every sheet that saves (the name sheets, the item editor) is built of, so that they look
// and answer alike.
namespace SaveSheet {

// Fills `sheet` with `content` under its sheet bar titled `title`: "Cancel" rejects the sheet, "Save"
// (named `saveIdentifier`) runs `onSave`.
GlassSheetBar* fill(QDialog& sheet, const QString& title, const QString& saveIdentifier, QWidget* content,
                    std::function<void()> onSave);

// The section of a failed save: the warning triangle beside `text` (named `textIdentifier`), both in
// the danger colour. The sheet shows it while there is an error.
GlassSection* errorSection(const QString& textIdentifier, GlassText*& text);

} // namespace SaveSheet

} // namespace quiventra
