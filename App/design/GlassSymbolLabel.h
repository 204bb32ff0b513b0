#pragma once

#include "App/design/FontWeight.h"
#include "App/design/GlassToken.h"

#include <QWidget>

namespace quiventra {

class GlassText;
class SymbolView;

// A text with a symbol before it, both in one token colour: the notices and error rows of forms. The
// text wraps; the symbol stays level with its first line. Read by a screen reader as the text.
class GlassSymbolLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage)

public:
    static constexpr double spacing = 6;

    GlassSymbolLabel(const QString& text, const QString& systemImage, GlassToken color,
                     TextStyle style = TextStyle::body, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString systemImage() const { return m_systemImage; }

private:
    QString m_systemImage;
    GlassText* m_text;
};

} // namespace quiventra
