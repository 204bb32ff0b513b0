/*
 * Writes and clears the desktop clipboard and keeps a count of its changes. The count grows from
 * two sides: the change signal, ignored while m_writing is set, and the two public writers, which
 * add one themselves. A clear goes through QClipboard or, when needed, m_unfocusedClear, for which
 * each write attaches a new copy ID.
 */
#include "QuiventraKit/platform/SystemPasteboard.h"

#include <QClipboard>
#include <QMimeData>

namespace quiventra {

SystemPasteboard::SystemPasteboard(QClipboard* clipboard) : m_clipboard(clipboard) {
    // Our own writes announce themselves too; they are counted where they are made.
    QObject::connect(clipboard, &QClipboard::dataChanged, &m_context, [this] {
        // A signal emitted inside our own call finds the flag set, so one write takes the count
        // from 4 to 5, not 6.
        if (!m_writing)
            ++m_changeCount;
    });
}

SystemPasteboard::SystemPasteboard(QClipboard* clipboard, WaylandClipboardClear::Commands unfocusedClear,
                                   std::function<bool()> isFocused)
    : SystemPasteboard(clipboard) {
    // The fallback is clearThroughQt, as clearContents would come back here and count again.
    m_unfocusedClear = std::make_unique<WaylandClipboardClear>(
        std::move(unfocusedClear), std::move(isFocused), [this] { clearThroughQt(); });
}

void SystemPasteboard::clearContents() {
    if (!m_clipboard)
        return;
    if (m_unfocusedClear && m_unfocusedClear->isNeeded())
        m_unfocusedClear
            ->clearIfStillOurs(); // QClipboard would be refused now, and must not drop our copy first
    else
        clearThroughQt();
    ++m_changeCount;
}

void SystemPasteboard::clearThroughQt() {
    // Checked here too: m_unfocusedClear also holds this as a callback, and the QPointer turns
    // null once the clipboard is destroyed.
    if (!m_clipboard)
        return;
    m_writing = true;
    m_clipboard->clear(QClipboard::Clipboard);
    m_writing = false;
}

void SystemPasteboard::writeContents(const QList<Representation>& representations, bool currentHostOnly) {
    if (!m_clipboard)
        return;
    auto* data = new QMimeData;
    for (const Representation& representation : representations) {
        if (representation.type == plainTextType)
            data->setText(representation.text);
        else
            data->setData(representation.type, representation.text.toUtf8());
    }
    if (currentHostOnly)
        data->setData(passwordManagerHintType.toString(), QByteArrayLiteral("secret"));
    if (m_unfocusedClear)
        data->setData(WaylandClipboardClear::copyIDType.toString(), m_unfocusedClear->newCopyID());
    m_writing = true;
    m_clipboard->setMimeData(data, QClipboard::Clipboard); // takes ownership
    m_writing = false;
    ++m_changeCount;
}

} // namespace quiventra
