/*
 * Runs the wl-clipboard tools as child processes and has them empty the clipboard only while it
 * still offers the last copy id. newCopyID() comes first; clearIfStillOurs() then reads the id
 * back, and the answer decides between the clear command, the fallback and leaving the clipboard
 * alone. The tools' results arrive through the event loop, possibly after the object is gone.
 */
#include "QuiventraKit/platform/WaylandClipboardClear.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>

namespace quiventra {

namespace {

constexpr int toolTimeoutMs = 5000;

// Starts a tool with nothing on its standard input and calls finished(process, started) once, when it
// ends, fails to start or is stopped for overrunning its time; the process is deleted after.
void runTool(const QString& program, const QStringList& arguments,
             std::function<void(QProcess&, bool started)> finished) {
    auto* process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto pending =
        std::make_shared<std::function<void(bool)>>([process, finished = std::move(finished)](bool started) {
            finished(*process, started);
            process->deleteLater();
        });
    // Emptied before the call, so a second signal finds nothing to run; the local copy keeps the
    // callback alive while it runs.
    const auto once = [pending](bool started) {
        if (!*pending)
            return;
        const std::function<void(bool)> call = std::move(*pending);
        *pending = nullptr;
        call(started);
    };
    QObject::connect(process, &QProcess::finished, process, [once] { once(true); });
    // A process that fails to start emits no finished(), so it is answered here. After a crash or
    // a kill finished() still follows and gives the answer.
    QObject::connect(process, &QProcess::errorOccurred, process, [once](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            once(false);
    });
    // With the process as context, the timer lapses if the process is deleted sooner. A kill ends
    // in finished() with a crash exit, so a read stopped this way has no content.
    QTimer::singleShot(toolTimeoutMs, process, &QProcess::kill);
    process->start(program, arguments);
}

} // namespace

WaylandClipboardClear::Commands WaylandClipboardClear::wlClipboard() {
    Commands commands;
    commands.read = [](const QString& type, std::function<void(Read)> answer) {
        runTool(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline"), QStringLiteral("--type"), type},
                [answer = std::move(answer)](QProcess& process, bool started) {
                    Read read;
                    read.toolMissing = !started;
                    // wl-paste fails when there is no clipboard or it offers no such type.
                    if (started && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
                        read.content = process.readAllStandardOutput();
                    answer(std::move(read));
                });
    };
    commands.clear = [] {
        runTool(QStringLiteral("wl-copy"), {QStringLiteral("--clear")}, [](QProcess&, bool) {});
    };
    return commands;
}

WaylandClipboardClear::WaylandClipboardClear(Commands commands, std::function<bool()> isFocused,
                                             std::function<void()> fallbackClear)
    : m_commands(std::move(commands)), m_isFocused(std::move(isFocused)),
      m_fallbackClear(std::move(fallbackClear)) {}

WaylandClipboardClear::~WaylandClipboardClear() {
    *m_alive = false;
}

QByteArray WaylandClipboardClear::newCopyID() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // Four 32-bit words are 16 bytes, written as 32 hex digits.
    m_copyID = QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
    return m_copyID;
}

void WaylandClipboardClear::clearIfStillOurs() {
    if (m_copyID.isEmpty())
        return;
    // Copied, so that a newer id made while the read is under way does not change what its answer
    // is compared with.
    const QByteArray expected = m_copyID;
    // Expires with the object, so the callback must check it before touching any member.
    std::weak_ptr<bool> alive = m_alive;
    m_commands.read(copyIDType.toString(), [this, alive, expected](Read read) {
        if (alive.expired())
            return;
        if (read.toolMissing)
            m_fallbackClear();
        else if (read.content == expected)
            m_commands.clear();
    });
}

} // namespace quiventra
