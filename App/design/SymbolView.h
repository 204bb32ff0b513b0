#pragma once

#include "App/design/GlassToken.h"

#include <QWidget>

namespace quiventra {

// One symbol in a box of its own, tinted with a token.
class SymbolView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage WRITE setSystemImage)

public:
    SymbolView(const QString& systemImage, double size, GlassToken tint, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }
    void setSystemImage(const QString& name);
    void setTint(GlassToken tint);
    // The box the symbol is centred in; a square of the symbol's size unless set.
    void setBoxSize(QSizeF box);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
    double m_size;
    GlassToken m_tint;
    QSizeF m_box;
};

} // namespace quiventra
