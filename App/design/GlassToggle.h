#pragma once

#include "App/design/GlassToggleStyle.h"

#include <QAbstractButton>

namespace quiventra {

class GlassTransition;

// A toggle drawn as the glass switch: its label at the leading edge, the switch at the trailing edge.
// Only the switch takes clicks; the label does nothing. The knob slides with a 0.16 s ease-out. A
// read-only toggle shows its state as usual and takes neither clicks nor keys.
class GlassToggle : public QAbstractButton {
    Q_OBJECT

public:
    explicit GlassToggle(const QString& label, QWidget* parent = nullptr);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // The switch's track within the toggle's rect.
    QRectF switchRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    GlassTransition* m_slide;
    bool m_readOnly = false;
};

} // namespace quiventra
