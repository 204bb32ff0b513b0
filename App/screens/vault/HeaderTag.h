#pragma once

#include "App/design/GlassToken.h"

#include <QWidget>

namespace quiventra {

class GlassTitleLabel;
class SymbolView;

// A small tag of the item detail's kind line: a symbol at the small scale and one line of text, in
// the font and colour of the line it sits in. Read as one element, by its text.
class HeaderTag : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage)

public:
    static constexpr double spacing = 4, symbolSize = 10;

    HeaderTag(const QString& text, const QString& systemImage, const QFont& font, GlassToken color,
              QWidget* parent = nullptr);

    QString text() const;
    QString systemImage() const;

private:
    SymbolView* m_symbol;
    GlassTitleLabel* m_text;
};

} // namespace quiventra
