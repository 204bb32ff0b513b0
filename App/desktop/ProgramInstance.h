#pragma once

#include "App/desktop/StartAlert.h"
#include "QuiventraKit/platform/TrustedFolder.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QLocalSocket;

namespace quiventra {

// One program per data folder. The start that takes the folder's lock file runs, and listens on a
// local server named for the user and the folder; a later start on the same folder finds the lock
// held, asks the running program through that server to show its main window, and does not run.
// The folder is judged along its whole path and held open (TrustedFolder), and the lock is taken
// through it; the socket's folder likewise (UserRuntimeFolder), which keeps its address short under
// any path.
// A lock is taken over unless it names a live program of this user on this machine (not one left by
// a program that died, on another machine, of another program or that cannot be read) that also
// listens for this folder (not one that holds another folder). Where a lock file cannot be, because
// something else is at its path, and where another user could change the folder, the start says so
// and does not run. Where the folder could not be made or opened, the program runs on its name, and
// its writers report what fails.
class ProgramInstance : public QObject {
    Q_OBJECT

public:
    // How long a later start keeps trying to reach the running program, which listens right after
    // it took the lock.
    static constexpr std::chrono::milliseconds reachTimeout{5000};

    // What a start on a data folder comes to.
    struct Claim {
        enum class Outcome {
            runs,         // this start runs, as `instance`
            shown,        // the program running on the folder was asked to show its main window
            noAnswer,     // a live program holds the folder but did not answer that request
            notALockFile, // something that cannot be a lock file is at the lock file's path
            notOwnFolder, // another user could change the data folder (TrustedFolder)
        };
        Outcome outcome = Outcome::runs;
        std::unique_ptr<ProgramInstance> instance;
        StartAlert refusal; // what a start that does not run says (all but runs and shown)
        // The data folder as judged and opened, which the program's writers go through; none where
        // it could not be.
        std::shared_ptr<const TrustedFolder> folder;
        int unreachable = 0; // why the folder could not be made or opened (errno), where it could not
    };

    static Claim claim(const QString& dataFolder, std::chrono::milliseconds reach = reachTimeout);

    // The local server's file name for a folder: its user's id and a hash of its canonical path.
    static QString serverFileName(const QString& dataFolder);
    // The server's name in the user's runtime folder, reached through the folder held.
    static QString serverName(const TrustedFolder& runtime, const QString& dataFolder);

signals:
    // A later start on the folder asked for the main window.
    void showRequested();

private:
    ProgramInstance(std::shared_ptr<const TrustedFolder> folder, std::unique_ptr<QLockFile> lock,
                    std::optional<TrustedFolder> runtime, const QString& dataFolder);
    void answer(QLocalSocket* socket);

    std::shared_ptr<const TrustedFolder> m_folder; // what the lock's path goes through
    std::unique_ptr<QLockFile> m_lock;
    std::optional<TrustedFolder> m_runtime; // what the server's name goes through
    QLocalServer m_server;
};

} // namespace quiventra
