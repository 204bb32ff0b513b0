#pragma once

#include "App/design/GlassToken.h"

#include <QWidget>
#include <optional>

namespace quiventra {

// A short status word on a capsule beside a row's title: mono medium at caption2, padded 7 pt left
// and right and 2 pt above and below, on a fill of one token at an opacity, edged inside with a 1 pt
// stroke when one is given.
class CapsuleBadge : public QWidget {
    Q_OBJECT

public:
    static constexpr double horizontalPadding = 7, verticalPadding = 2, strokeWidth = 1;

    struct Look {
        GlassToken text;
        GlassToken fill;
        double fillOpacity = 1;
        std::optional<GlassToken> stroke;
    };

    CapsuleBadge(const QString& text, Look look, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    const Look& look() const { return m_look; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Look m_look;
};

} // namespace quiventra
