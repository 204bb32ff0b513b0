#include "App/screens/ItemEditorView.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace quiventra {

// A stand-in until the editor is built: it names the item and closes on Cancel.
ItemEditorView::ItemEditorView(AppModel&, EditorRequest request, SavedHandler, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("editor"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(request.item.name, this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace quiventra
