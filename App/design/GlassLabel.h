#pragma once

#include "App/design/GlassToken.h"

#include <QLabel>

namespace quiventra {

// A one-line text in a glass font and token colour that the user can select and copy when asked
// to, following the appearance and the trim. Plain text only.
class GlassLabel : public QLabel {
    Q_OBJECT

public:
    GlassLabel(const QString& text, const QFont& font, GlassToken color, QWidget* parent = nullptr);

    void setSelectable(bool selectable);
    void setColor(GlassToken color);

private:
    void applyColor();

    GlassToken m_color;
};

} // namespace quiventra
