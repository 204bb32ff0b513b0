#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalSocket;

namespace quiventra {

// One program per data folder. The start that takes the folder's lock file runs, and listens on a
// local server named for the user and the folder; a later start on the same folder finds the lock
// held, asks the running program through that server to show its main window, and does not run.
// A lock left by a program that died is taken over.
class ProgramInstance : public QObject {
    Q_OBJECT

public:
    // The instance this start runs as, or none when a program already runs on the folder (it was
    // asked to show its main window).
    static std::unique_ptr<ProgramInstance> claim(const QString& dataFolder);

    // The local server of a folder: its user's id and a hash of its canonical path, in the user's
    // runtime directory where there is one.
    static QString serverName(const QString& dataFolder);

signals:
    // A later start on the folder asked for the main window.
    void showRequested();

private:
    ProgramInstance(std::unique_ptr<QLockFile> lock, const QString& serverName);
    void answer(QLocalSocket* socket);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

} // namespace quiventra
