/*
 * Puts the caller's button and a centred footnote line into a nested vertical layout, so the two
 * stay 8 pixels apart whatever spacing the outer layout uses.
 */
#include "App/screens/auth/KeychainWaitLine.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"
#include "App/screens/auth/AuthModel.h"

#include <QVBoxLayout>

namespace quiventra {

GlassText* addWithKeychainWaitLine(QBoxLayout& layout, QWidget* button, const QString& lineName) {
    auto* block = new QVBoxLayout;
    block->setSpacing(8);
    block->addWidget(button);
    auto* line =
        new GlassText(AuthModel::keychainWaitText(), GlassFonts::sans(TextStyle::footnote), GlassToken::t3);
    line->setObjectName(lineName);
    line->setAlignment(Qt::AlignHCenter);
    block->addWidget(line);
    layout.addLayout(block);
    // Nothing here hides the line, so the caller sets its visibility.
    return line;
}

} // namespace quiventra
