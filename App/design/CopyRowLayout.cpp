/*
 * Sets up a horizontal row layout without margins in which the copy button has stretch 1, so it
 * takes the width that items added later without stretch leave over.
 */
#include "App/design/CopyRowLayout.h"

#include <QAbstractButton>
#include <QHBoxLayout>

namespace quiventra::CopyRowLayout {

QHBoxLayout* make(QWidget& row, QAbstractButton& copy, double spacing) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row.setSizePolicy(policy);
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(spacing));
    layout->addWidget(&copy, 1);
    return layout;
}

} // namespace quiventra::CopyRowLayout
