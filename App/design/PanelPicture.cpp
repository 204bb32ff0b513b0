/*
 * Caches a painted panel surface as an image, so that repeated repaints merely copy it.
 */
#include "App/design/PanelPicture.h"

#include "App/design/HugePageImage.h"

#include <QPainter>
#include <QWidget>

namespace quiventra {

void PanelPicture::draw(QWidget& widget, double radius, const PanelLook& look, Paint paint) {
    const qreal ratio = widget.devicePixelRatioF();
    // Compared in device pixels: a 200 by 100 widget at ratio 2 needs 400 by 200. A new radius or
    // paint function alone does not renew the picture.
    if (m_image.size() != widget.size() * ratio || !(m_look == look)) {
        m_image = HugePageImage::make(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        QPainter picture(&m_image);
        paint(picture, widget.rect(), radius, look);
        m_look = look;
    }
    QPainter painter(&widget);
    painter.drawImage(0, 0, m_image);
}

} // namespace quiventra
