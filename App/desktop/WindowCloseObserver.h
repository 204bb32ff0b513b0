#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace quiventra {

// Reports the closing of the window its host widget sits in, and of that window only; when the host
// moves to another window, the observer follows it. It takes no events from the window.
class WindowCloseObserver : public QObject {
    Q_OBJECT

public:
    WindowCloseObserver(QWidget* host, std::function<void()> onClose);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();

    QPointer<QWidget> m_host;
    QPointer<QWidget> m_window;
    std::function<void()> m_onClose;
};

} // namespace quiventra
