/*
 * Paints a toast as a rounded capsule and measures the room it needs. QLabel holds the text and
 * font, but the painting is done here in full, with the base paintEvent() left out so the text is
 * not drawn twice. The owner asks sizeFor() for a size, sets the geometry and moves the progress
 * between 0 and 1. The shadows belong to a separate object, so each change of progress or height
 * must be passed on to it through refreshShadows().
 */
#include "App/design/ToastCapsule.h"

#include "App/design/Appearance.h"
#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassPanel.h"
#include "App/design/GlassShadowCaster.h"
#include "App/design/GlassTextBlock.h"
#include "App/design/SymbolImage.h"
#include "App/design/VexoTheme.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

// Built anew for each use, so the text takes the colour that is current at that moment.
GlassTextBlock textBlock(const QString& text, const QFont& font) {
    return GlassTextBlock(text, font, Glass::current(GlassToken::t1));
}

} // namespace

ToastCapsule::ToastCapsule(const Toast& toast, QWidget* overlay)
    : QLabel(toast.text, overlay), m_toast(toast), m_shadows(new GlassShadowCaster(this)) {
    setFont(GlassFonts::sans(TextStyle::footnote, FontWeight::medium));
    // A toast text that contains markup is kept as literal characters.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_shadows->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&Appearance::shared(), &Appearance::changed, this, &ToastCapsule::refreshShadows);
    connect(&VexoTheme::shared(), &VexoTheme::trimChanged, this, &ToastCapsule::refreshShadows);
    refreshShadows();
}

void ToastCapsule::setProgress(double progress) {
    m_progress = progress;
    refreshShadows();
    update();
}

void ToastCapsule::refreshShadows() {
    QList<GlassShadow> shadows = PanelLook::resolve(GlassEnvironment::current(), true).shadows;
    // The shadow is outside the reach of the painter's opacity in paintEvent(), so it is given the
    // same progress here to fade in step.
    for (GlassShadow& shadow : shadows)
        shadow.opacity = m_progress;
    m_shadows->setShadows(shadows, height() / 2.0);
}

void ToastCapsule::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refreshShadows();
}

QSize ToastCapsule::sizeFor(int maxWidth) const {
    // What remains for the text after both paddings, the symbol and its gap: a maximum of 300
    // leaves 300 - 28 - 13 - 6 = 253. A very narrow window gives 0 and not a negative width.
    const double room = std::max(0.0, maxWidth - 2 * paddingX - symbolSize - symbolSpacing);
    const QSizeF text = textBlock(m_toast.text, font()).size(room);
    const double width = 2 * paddingX + symbolSize + symbolSpacing + text.width();
    const double height = 2 * paddingY + std::max(symbolSize, text.height());
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void ToastCapsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(m_progress);
    const double radius = height() / 2.0;
    const GlassEnvironment environment = GlassEnvironment::current();
    // Without a blur of what lies behind, the capsule stands on the solid panel colour, so that the
    // screen under it never shows through its text.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(GlassPaint::capsule(rect()), Glass::color(GlassToken::panelSolid, environment));
    GlassPanel::paint(painter, rect(), radius, PanelLook::resolve(environment, true));

    const double textLeft = paddingX + symbolSize + symbolSpacing;
    // The same subtraction as in sizeFor(), now from the real width. The two must stay alike, or
    // the text could wrap into more lines than the height was measured for.
    const double room = width() - textLeft - paddingX;
    const GlassTextBlock text = textBlock(m_toast.text, font());
    const QSizeF textSize = text.size(room);
    const double middle = height() / 2.0;
    SymbolImage::paint(painter, QRectF(paddingX, middle - symbolSize / 2, symbolSize, symbolSize),
                       m_toast.systemImage, symbolSize, Glass::current(GlassToken::t1));
    text.paint(painter, {textLeft, middle - textSize.height() / 2}, room);
}

} // namespace quiventra
