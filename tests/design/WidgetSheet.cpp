/*
 * Stacks captioned widgets on a glass panel and renders the page in both colour schemes. Widgets
 * come in through addWidget(), and shootBoth() follows once all are added, because it takes the
 * height from the content.
 */
#include "tests/design/WidgetSheet.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPanel.h"
#include "App/design/GlassText.h"
#include "tests/design/GlassTestSupport.h"

#include <QVBoxLayout>

namespace quiventra::test {

WidgetSheet::WidgetSheet(int width) : m_width(width) {
    // Created before the panel, so the panel is stacked above it.
    new GlassBackdrop(false, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 24, 28, 44);
    auto* panel = new GlassPanel(22, 20, true, this);
    outer->addWidget(panel);
    m_content = panel->contentLayout();
    m_content->setSpacing(10);
}

void WidgetSheet::addWidget(const QString& caption, QWidget* widget) {
    auto* label = new GlassText(caption, GlassFonts::mono(TextStyle::caption2), GlassToken::t4);
    m_content->addSpacing(4);
    m_content->addWidget(label);
    m_content->addWidget(widget);
}

std::array<QImage, 2> WidgetSheet::shootBoth(const QString& name) {
    setFixedWidth(m_width);
    adjustSize();
    // QWidget::heightForWidth() is -1 when no content's height depends on the width; the size hint
    // then decides.
    resize(m_width, heightForWidth(m_width) > 0 ? heightForWidth(m_width) : sizeHint().height());
    return {Gallery::shoot(*this, name, ColorScheme::dark), Gallery::shoot(*this, name, ColorScheme::light)};
}

} // namespace quiventra::test
