#pragma once

#include <QImage>
#include <QWidget>

namespace quiventra {

// A text as a QR code on a white card (in dark appearance too): `size` points of code with sharp
// module edges, 10 of white around it, corner radius 12. Shows nothing when no code can be made.
// Read as "QR code for your authenticator app".
class QRCodeView : public QWidget {
    Q_OBJECT

public:
    static constexpr double padding = 10, cornerRadius = 12;
    static constexpr int modulePixels = 8;

    QRCodeView(const QString& text, double size, QWidget* parent = nullptr);

    void setText(const QString& text);
    bool hasCode() const { return !m_image.isNull(); }

    // The UTF-8 bytes of the text as a QR code with error correction M, black modules on white,
    // each module 8 by 8 pixels, no quiet zone; a null image when the text cannot be encoded.
    static QImage makeImage(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    double m_size;
};

} // namespace quiventra
