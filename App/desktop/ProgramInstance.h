#pragma once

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
// A lock is taken over unless it names a live program of this user on this machine (not one left by
// a program that died, on another machine, of another program or that cannot be read) that also
// listens for this folder (not one that holds another folder). Where a lock file cannot be, because
// something else is at its path, and where the folder is not the user's alone (DataFolder), the start
// says so and does not run.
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
            notOwnFolder, // the data folder is another user's, or others may write to it
        };
        Outcome outcome = Outcome::runs;
        std::unique_ptr<ProgramInstance> instance;
        QString refusal; // what a start that does not run says (all but runs and shown)
    };

    static Claim claim(const QString& dataFolder, std::chrono::milliseconds reach = reachTimeout);

    // What a start says when it does not run: one line on stderr and in a message window, which it
    // waits for the user to close.
    static QString noAnswerText();
    static QString notALockFileText(const QString& lockFile);
    static QString notOwnFolderText(const QString& dataFolder);
    static void reportRefusal(const QString& text);

    // The local server of a folder: its user's id and a hash of its canonical path, in the user's
    // runtime folder (UserRuntimeFolder); none when there is no private one.
    static std::optional<QString> serverName(const QString& dataFolder);

signals:
    // A later start on the folder asked for the main window.
    void showRequested();

private:
    ProgramInstance(std::unique_ptr<QLockFile> lock, const std::optional<QString>& serverName);
    void answer(QLocalSocket* socket);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

} // namespace quiventra
