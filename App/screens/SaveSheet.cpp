/*
 * Assembles the shared frame and error line of saving sheets. Both functions hand back widgets
 * that the caller goes on to update, and neither decides when an error is shown.
 */
#include "App/screens/SaveSheet.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassSection.h"
#include "App/design/GlassSheetBar.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quiventra::SaveSheet {

GlassSheetBar* fill(QDialog& sheet, const QString& title, const QString& saveIdentifier, QWidget* content,
                    std::function<void()> onSave) {
    GlassSheetBar::Options options;
    options.title = title;
    options.cancelTitle = QStringLiteral("Cancel");
    options.confirmTitle = QStringLiteral("Save");
    options.confirmIdentifier = saveIdentifier;
    // The sheet is captured by reference; the bar holding this callback becomes the sheet's child,
    // so it does not outlive it.
    options.onCancel = [&sheet] {
        sheet.reject();
    };
    // Saving does not close the sheet by itself, so onSave has to do that on success.
    options.onConfirm = std::move(onSave);
    auto* bar = new GlassSheetBar(std::move(options), content, &sheet);
    // The layout is installed on the sheet, which must not have one already.
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    return bar;
}

GlassSection* errorSection(const QString& textIdentifier, GlassText*& text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 13, GlassToken::dangerText), 0,
        Qt::AlignTop);
    // The caller's pointer is set here, to a text that is empty until the caller fills it in.
    text = new GlassText(QString(), GlassFonts::sans(TextStyle::body), GlassToken::dangerText);
    text->setObjectName(textIdentifier);
    layout->addWidget(text, 1);
    auto* section = new GlassSection(QString());
    section->addRow(row);
    return section;
}

} // namespace quiventra::SaveSheet
