/*
 * Asks the guards in list order up to the first refusal; the callback each gets needs this object
 * alive.
 */
#include "App/desktop/ProgramQuit.h"

namespace quiventra {

ProgramQuit::ProgramQuit(QList<Guard> guards, std::function<void()> quit)
    : m_guards(std::move(guards)), m_quit(std::move(quit)) {}

void ProgramQuit::request() {
    for (const Guard& guard : m_guards)
        if (!guard([this] { request(); }))
            return;
    m_quit();
}

} // namespace quiventra
