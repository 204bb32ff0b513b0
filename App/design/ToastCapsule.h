#pragma once

#include "App/model/Toast.h"

#include <QLabel>

namespace quiventra {

class GlassShadowCaster;

// One toast drawn as a glass capsule: its symbol and text on a panel with its shadow, at the opacity
// of its entrance or exit. A static text for a screen reader; it never takes a click.
class ToastCapsule : public QLabel {
    Q_OBJECT

public:
    static constexpr double paddingX = 14, paddingY = 9, symbolSize = 13, symbolSpacing = 6;

    ToastCapsule(const Toast& toast, QWidget* overlay);

    const Toast& toast() const { return m_toast; }
    // 0: out of sight below the window's edge, 1: in place and opaque.
    double progress() const { return m_progress; }
    void setProgress(double progress);
    bool isLeaving() const { return m_leaving; }
    void setLeaving() { m_leaving = true; }

    // The capsule's size when it may be at most `maxWidth` wide (a long text wraps).
    QSize sizeFor(int maxWidth) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshShadows();

    Toast m_toast;
    double m_progress = 0;
    bool m_leaving = false;
    GlassShadowCaster* m_shadows;
};

} // namespace quiventra
