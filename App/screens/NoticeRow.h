#pragma once

#include "App/design/GlassToken.h"

#include <QFont>
#include <QWidget>

namespace quiventra {

class GlassText;
class SymbolView;

// A label of a screen: a symbol before a text that wraps to the row's width, both in one token
// colour. The error, information and notice lines of the sign-in, confirmation and unlock screens.
// Read by a screen reader as its text.
class NoticeRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int symbolSpacing = 6;

    NoticeRow(const QString& systemImage, GlassToken color, const QFont& font, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString systemImage() const;
    // The symbol in a colour of its own.
    void setSymbolColor(GlassToken color);

private:
    SymbolView* m_symbol;
    GlassText* m_text;
};

} // namespace quiventra
