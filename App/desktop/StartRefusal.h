#pragma once

#include "QuiventraKit/platform/TrustedFolder.h"

#include <QString>

namespace quiventra {

// What a start that does not run says: one line on stderr, and the same in the program's own alert
// ("instance.refusal"), which the start waits for the user to close.
struct StartRefusal {
    QString line;    // the whole of it, on one line
    QString title;   // the alert's title
    QString path;    // the folder or file concerned, on a line of its own above the alert's message
    QString message; // the alert's message below the path

    bool operator==(const StartRefusal&) const = default;

    static StartRefusal noAnswer();
    static StartRefusal notALockFile(const QString& lockFile);
    // The one cause found on the data folder's path.
    static StartRefusal notOwnFolder(const QString& dataFolder, const TrustedFolder::Refusal& refusal);

    // The alert's message as shown within `width` pixels of `font`: the path on one line (elided in
    // its middle where it does not fit), an empty line, then the message.
    QString shownMessage(const class QFont& font, double width) const;
    // Says it on stderr and in the alert; returns once the alert was closed.
    void report() const;
};

} // namespace quiventra
