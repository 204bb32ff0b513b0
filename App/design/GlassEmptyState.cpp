/*
 * Builds the whole placeholder once, in its constructor, as a single centred column: disc, title,
 * then the message and the actions if they were given. The title and message are kept as members
 * for the accessors, and the layout parents them to this widget when it adds them.
 */
#include "App/design/GlassEmptyState.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolDisc.h"

#include <QVBoxLayout>

namespace quiventra {

GlassEmptyState::GlassEmptyState(const QString& systemImage, const QString& title,
                                 const std::optional<QString>& message, QWidget* actions, QWidget* parent)
    : QWidget(parent), m_systemImage(systemImage),
      m_title(
          new GlassText(title, GlassFonts::sans(TextStyle::headline, FontWeight::semibold), GlassToken::t1)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(padding);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(static_cast<int>(spacing));
    // This stretch and the equal one at the end split the spare height, which keeps the group
    // centred vertically.
    layout->addStretch(1);
    layout->addWidget(new SymbolDisc(systemImage, discGap, this), 0, Qt::AlignHCenter);
    m_title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    if (message) {
        m_message = new GlassText(*message, GlassFonts::sans(TextStyle::subheadline), GlassToken::t3);
        m_message->setAlignment(Qt::AlignHCenter);
        m_message->setLineSpacing(messageLineSpacing);
        m_message->setMaximumWidth(static_cast<int>(messageWidth));
        layout->addWidget(m_message, 0, Qt::AlignHCenter);
    }
    if (actions) {
        // The holder adds its top margin to the column's spacing, so the actions stand 12 + 8 = 20
        // below the text, not 12.
        auto* holder = new QWidget(this);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, static_cast<int>(actionsGap), 0, 0);
        holderLayout->addWidget(actions, 0, Qt::AlignHCenter);
        layout->addWidget(holder, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
}

} // namespace quiventra
