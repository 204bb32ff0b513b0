#pragma once

#include "App/design/GlassToken.h"

#include <QAbstractButton>

class QVariantAnimation;

namespace quiventra {

// A button drawn as its text alone, with no capsule: one line in its font and token colour,
// optionally underlined. While busy it shows a mini progress indicator in place of the text and
// keeps its size. Its title is its accessible name.
class PlainTextButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double indicatorSize = 12;

    PlainTextButton(const QString& title, const QFont& font, GlassToken color, QWidget* parent = nullptr);

    GlassToken color() const { return m_color; }
    void setColor(GlassToken color);
    bool isUnderlined() const { return m_underlined; }
    void setUnderlined(bool underlined);
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    GlassToken m_color;
    bool m_underlined = false;
    bool m_busy = false;
    QVariantAnimation* m_spin;
};

} // namespace quiventra
