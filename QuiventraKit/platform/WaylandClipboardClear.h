#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

namespace quiventra {

// Clears a secret from the Wayland clipboard while none of the program's windows has the focus.
// Compositors such as GNOME's refuse clipboard changes from an unfocused client, so a QClipboard
// clear would fail silently and leave the secret behind; wl-clipboard's tools get through (by the
// data-control protocol, or a focused surface of their own for a moment). Each copy that may be
// cleared carries a random copy id, and the clipboard is cleared only while it still offers that id,
// so whatever another program copied since stays. Main thread only.
class WaylandClipboardClear {
public:
    // Carries the copy id beside the secret; readers other than this one ignore it.
    static constexpr QStringView copyIDType = u"application/x-quiventra-copy-id";

    struct Read {
        bool toolMissing = false;          // the reading tool could not be started
        std::optional<QByteArray> content; // none when the clipboard offers no such type
    };
    struct Commands {
        // Reads what the clipboard now holds under a type and answers once, later.
        std::function<void(const QString& type, std::function<void(Read)> done)> read;
        // Empties the clipboard.
        std::function<void()> clear;
    };

    // wl-paste and wl-copy, each run without blocking and stopped after a few seconds.
    static Commands wlClipboard();

    // isFocused answers whether a window of the program has the keyboard focus; fallbackClear empties
    // the clipboard the ordinary way, used when the tools are not installed.
    WaylandClipboardClear(Commands commands, std::function<bool()> isFocused,
                          std::function<void()> fallbackClear);
    ~WaylandClipboardClear();
    WaylandClipboardClear(const WaylandClipboardClear&) = delete;
    WaylandClipboardClear& operator=(const WaylandClipboardClear&) = delete;

    // Whether a clear must go through the tools now.
    bool isNeeded() const { return !m_isFocused(); }
    // A fresh id for the copy about to be written; the last one is the one a clear looks for.
    QByteArray newCopyID();
    // Empties the clipboard if it still holds the copy of the last id. Answers later.
    void clearIfStillOurs();

private:
    Commands m_commands;
    std::function<bool()> m_isFocused;
    std::function<void()> m_fallbackClear;
    QByteArray m_copyID;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quiventra
