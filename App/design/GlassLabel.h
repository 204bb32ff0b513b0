#pragma once

#include "App/design/GlassToken.h"

#include <QWidget>

namespace quiventra {

class GlassText;
class SymbolView;

// A label of a form row: a symbol before a text that wraps, both in one token colour, in the body
// font. Read by a screen reader as its text.
class GlassLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage)

public:
    static constexpr double spacing = 8;

    GlassLabel(const QString& text, const QString& systemImage, GlassToken color = GlassToken::t1,
               QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString systemImage() const;

private:
    SymbolView* m_symbol;
    GlassText* m_text;
};

} // namespace quiventra
