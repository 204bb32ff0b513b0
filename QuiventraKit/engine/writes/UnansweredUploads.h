#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace quiventra {

// The item envelopes this engine uploaded without learning what became of them (the reply was
// lost, or never came): a row the server holds with one of them is this device's own write. Kept
// in memory only, as digests, until the item's next upload is answered or the engine's memory is
// wiped.
class UnansweredUploads {
public:
    // Before the envelope is sent under the item id.
    void note(const QString& id, const QString& envelope);
    // Whether an upload under the id went unanswered.
    bool any(const QString& id) const { return m_digests.contains(id); }
    // Whether `data` is exactly one of the unanswered envelopes sent under the id.
    bool holds(const QString& id, const QByteArray& data) const;
    // The server's answer to an upload under the id came: what went before it no longer counts.
    void answered(const QString& id) { m_digests.remove(id); }
    void clear() { m_digests.clear(); }

private:
    QHash<QString, QList<QByteArray>> m_digests;
};

} // namespace quiventra
