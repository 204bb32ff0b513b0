#pragma once

#include "App/model/Toast.h"

#include <QList>
#include <QWidget>
#include <optional>

namespace quiventra {

class ToastCapsule;

// The app's one transient message, floating as a glass capsule at the bottom centre of the content
// it covers (24 from the bottom, at least 16 from the sides). It lies over the whole content and
// above every sibling, and takes no click: clicks reach whatever is under it. A new toast enters
// from the bottom edge with a fade while the one it replaces leaves the same way; a cleared toast
// fades out. The app shell connects its model's toast changes to setToast().
class ToastOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr int bottomMargin = 24, sideMargin = 16;
    static constexpr int enterMs = 500, replaceMs = 500, clearMs = 250;

    // Lays itself over `content` as its child.
    explicit ToastOverlay(QWidget* content);

    const std::optional<Toast>& toast() const { return m_toast; }
    // Every capsule still on screen, the leaving ones included, oldest first.
    QList<ToastCapsule*> capsules() const;
    // The capsule of the current toast.
    ToastCapsule* currentCapsule() const;

public slots:
    // Shows the toast, replacing the shown one; none clears it. The same toast again changes nothing.
    void setToast(std::optional<Toast> toast);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void animate(ToastCapsule* capsule, double to, int durationMs);
    void place(ToastCapsule* capsule);

    std::optional<Toast> m_toast;
};

} // namespace quiventra
