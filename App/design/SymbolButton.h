#pragma once

#include "App/design/GlassToken.h"

#include <QAbstractButton>

namespace quiventra {

// A plain button that is one symbol in a token colour, without chrome: the clear button of a search
// box. Its spoken label is the accessible name the screen sets.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage)

public:
    SymbolButton(const QString& systemImage, double size, GlassToken tint, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
    double m_size;
    GlassToken m_tint;
};

} // namespace quiventra
