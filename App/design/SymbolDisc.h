#pragma once

#include <QWidget>

namespace quiventra {

// A symbol in a disc: a circle of 52 filled with the field fill and edged inside by a 0.5 pt line,
// the symbol at 21 in t2 in its middle. The head of empty states and of the e-mail confirmation.
// Decoration only; `gapBelow` adds room under the disc.
class SymbolDisc : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage)

public:
    static constexpr double size = 52, symbolSize = 21;

    explicit SymbolDisc(const QString& systemImage, double gapBelow = 0, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
};

} // namespace quiventra
