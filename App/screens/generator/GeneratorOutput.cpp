/*
 * Draws the generated value as a wrapped text block whose height follows its width. Measuring and
 * painting both go through block(), which is rebuilt from the stored text for each call, so the
 * height asked of the layout fits the lines that are painted.
 */
#include "App/screens/generator/GeneratorOutput.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTextBlock.h"
#include "App/design/PasswordText.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

GeneratorOutput::GeneratorOutput(QWidget* parent) : QWidget(parent) {
    setFont(GlassFonts::mono(TextStyle::title3));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    repaintOnGlassChanges(this);
}

void GeneratorOutput::setText(const QString& text, bool colorized) {
    if (text == m_text && colorized == m_colorized)
        return;
    m_text = text;
    m_colorized = colorized;
    // The wrapped height depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

GlassTextBlock GeneratorOutput::block() const {
    const QColor color = Glass::current(GlassToken::t1);
    GlassTextBlock text =
        m_colorized ? GlassTextBlock(PasswordText::colorized(m_text, TextStyle::title3), font(), color)
                    : GlassTextBlock(m_text, font(), color);
    text.setLineSpacing(lineSpacing);
    return text;
}

int GeneratorOutput::heightForWidth(int width) const {
    // Rounded up so that a fractional height does not cut the last line: 70.2 becomes 71, while 40
    // is raised to 64.
    return std::max(minimumTextHeight, static_cast<int>(std::ceil(block().size(width).height())));
}

QSize GeneratorOutput::sizeHint() const {
    return {320, heightForWidth(320)};
}

QSize GeneratorOutput::minimumSizeHint() const {
    return {0, minimumTextHeight};
}

void GeneratorOutput::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    block().paint(painter, {0, 0}, width());
}

} // namespace quiventra
