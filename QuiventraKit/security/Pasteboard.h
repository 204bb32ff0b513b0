#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace quiventra {

// The system clipboard as SecureClipboard needs it. New contents are written in one step, so that no
// reader ever sees a secret before the markers that ask clipboard managers to leave it alone.
class Pasteboard {
public:
    struct Representation {
        QString type;
        QString text;
        bool operator==(const Representation&) const = default;
    };

    static constexpr QStringView plainTextType = u"text/plain";

    virtual ~Pasteboard() = default;

    // Empties the pasteboard and advances the change count.
    virtual void clearContents() = 0;
    // Replaces the contents and advances the change count; currentHostOnly keeps them on this machine.
    virtual void writeContents(const QList<Representation>& representations, bool currentHostOnly) = 0;
    // Changes whenever anyone, this program or another, replaces the contents.
    virtual qint64 changeCount() const = 0;
};

} // namespace quiventra
