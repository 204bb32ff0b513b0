#pragma once

#include "QuiventraKit/platform/WaylandClipboardClear.h"
#include "QuiventraKit/security/Pasteboard.h"

#include <QClipboard>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace quiventra {

// The desktop clipboard through QClipboard. Qt has no change count, so this keeps one: each write
// of ours counts once, and so does every change made by another program. The X11 primary selection
// is never written. On Wayland a clear while the program is not focused goes through
// WaylandClipboardClear, since the compositor ignores QClipboard then.
class SystemPasteboard : public Pasteboard {
public:
    // KDE's clipboard history and KDE Connect skip contents that carry this hint.
    static constexpr QStringView passwordManagerHintType = u"x-kde-passwordManagerHint";

    explicit SystemPasteboard(QClipboard* clipboard);
    // For a Wayland session: makes the clear that works while unfocused over these commands.
    SystemPasteboard(QClipboard* clipboard, WaylandClipboardClear::Commands unfocusedClear,
                     std::function<bool()> isFocused);

    void clearContents() override;
    void writeContents(const QList<Representation>& representations, bool currentHostOnly) override;
    qint64 changeCount() const override { return m_changeCount; }

private:
    void clearThroughQt();

    QPointer<QClipboard> m_clipboard;
    std::unique_ptr<WaylandClipboardClear> m_unfocusedClear;
    QObject m_context; // ends the change hook with this object
    qint64 m_changeCount = 0;
    bool m_writing = false;
};

} // namespace quiventra
