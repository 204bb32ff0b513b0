#pragma once

#include <QList>
#include <functional>

namespace quiventra {

// The one place that decides whether the program may quit: every way to quit (the main window's
// menu, the settings window's keys, the tray) asks here. Each guard stands for something a quit
// would lose (recovery codes not yet saved in the settings window) and answers whether the quit may
// go ahead now; when it may not, the guard has taken the matter up itself (a question to the user,
// a wait) and calls the `proceed` it was given once it may, or never (the user cancelled). The quit
// closes and hides nothing before every guard agreed at once: a guard that proceeds has the whole
// quit asked again from the first guard. Asking again while a guard is busy hands it the newer
// `proceed`. For example:
//
//     ProgramQuit quit({[&](auto proceed) { return settingsWindow.mayClose(proceed); }},
//                      [] { QApplication::quit(); });
class ProgramQuit {
public:
    using Guard = std::function<bool(std::function<void()> proceed)>;

    ProgramQuit(QList<Guard> guards, std::function<void()> quit);

    // Quits now when every guard agrees; otherwise once the one that held it back proceeds.
    void request();

private:
    QList<Guard> m_guards;
    std::function<void()> m_quit;
};

} // namespace quiventra
