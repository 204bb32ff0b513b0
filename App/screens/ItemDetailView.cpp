#include "App/screens/ItemDetailView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quiventra {

// A stand-in until the detail form is built: it names the item's id.
ItemDetailView::ItemDetailView(AppModel&, QString itemID, DeletedHandler, MovedHandler, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(itemID, this));
}

} // namespace quiventra
