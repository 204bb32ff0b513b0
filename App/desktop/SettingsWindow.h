#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace quiventra {

// The settings window "settings"; its content is made by the given factory when the window is about
// to show, not before: a start that never opens it does not pay for the screens it holds. Closing
// the window discards the content with everything typed into it (a content that asks first may keep
// the window open), and the window comes back with fresh content. The platform's keys to close a
// window (Ctrl+W) and Escape close it.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget*(QWidget* parent)>;

    explicit SettingsWindow(ContentFactory content, QWidget* parent = nullptr);

    // None until the window first shows, and again once it is closed.
    QWidget* content() const { return m_content; }

    // Brings the window to the front, showing it first when needed.
    void present();

    // Whether the window may close now without losing anything; otherwise its content asks the user
    // and runs `then` once they agree, or `stay` once they decide to stay (see LeaveGuard).
    bool mayClose(std::function<void()> then, std::function<void()> stay = {});

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void discardContent();

    ContentFactory m_makeContent;
    QPointer<QWidget> m_content;
    bool m_closing = false;
};

} // namespace quiventra
