#pragma once

#include "App/design/GlassToken.h"

#include <QFont>
#include <QWidget>

namespace quiventra {

// One line of text in a given font and token colour, cut with an ellipsis when too long, optionally
// faded.
class GlassTitleLabel : public QWidget {
    Q_OBJECT

public:
    GlassTitleLabel(const QString& text, const QFont& font, GlassToken color = GlassToken::t1,
                    QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    GlassToken m_color;
    double m_opacity = 1;
};

} // namespace quiventra
