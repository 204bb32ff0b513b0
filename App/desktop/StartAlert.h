#pragma once

#include "QuiventraKit/platform/TrustedFolder.h"
#include "QuiventraKit/platform/VaultPaths.h"

#include <QList>
#include <QString>

namespace quiventra {

// What a start says where it does not run, or where it runs in a folder the user would not look for:
// one line on stderr, and the same in the program's own alert, which the start waits for the user to
// close. The alert names each path on lines of its own below the message, elided in its middle where
// it does not fit and selectable whole; the line has them in full.
struct StartAlert {
    struct NamedPath {
        QString caption; // what the path is
        QString path;
        bool operator==(const NamedPath&) const = default;
    };

    QString objectName; // the alert's
    QString line;       // the whole of it, on one line
    QString title;      // the alert's title
    QString message;    // the alert's message, which names no path
    QList<NamedPath> paths;

    bool operator==(const StartAlert&) const = default;

    static StartAlert noAnswer();
    static StartAlert notALockFile(const QString& lockFile);
    // The one cause found on the data folder's path.
    static StartAlert notOwnFolder(const QString& dataFolder, const TrustedFolder::Refusal& refusal);
    // A start that runs in the temporary directory, which stands in for the data directory.
    static StartAlert inTemporaryFolder(const VaultPaths::Location& location);

    // Says it on stderr and in the alert; returns once the alert was closed.
    void report() const;
};

} // namespace quiventra
