/*
 * Registers a hold that puts a question to the user while the engine has unsaved held writes. The
 * hold raises the question, and quitAnyway(), stay() or the writes running out lowers it and tells
 * the guard to go on or drop the quit.
 */
#include "App/model/QuitQuestion.h"

#include "App/model/QuitGuard.h"
#include "QuiventraKit/engine/VaultClient.h"

namespace quiventra {

QuitQuestion::QuitQuestion(VaultClient& vault, QuitGuard& quit, QObject* parent)
    : QObject(parent), m_vault(vault), m_quit(quit) {
    m_quit.addHold(this, [this] { return holdsQuit(); });
    // An answer holds for the one quit it was given to.
    connect(&m_quit, &QuitGuard::quitPendingChanged, this, [this] {
        if (!m_quit.isQuitPending()) {
            m_agreed = false;
            setAsking(false);
        }
    });
    connect(&m_vault, &VaultClient::unsavedHeldWritesChanged, this, [this] {
        if (m_asking && m_vault.unsavedHeldWrites().isEmpty()) {
            setAsking(false);
            m_quit.resume();
        }
    });
}

QString QuitQuestion::title() const {
    return m_vault.unsavedHeldWrites().size() == 1 ? QStringLiteral("Quit and Lose an Unsaved Change?")
                                                   : QStringLiteral("Quit and Lose Unsaved Changes?");
}

QString QuitQuestion::message() const {
    return m_vault.unsavedHeldWritesText();
}

void QuitQuestion::quitAnyway() {
    if (!m_asking)
        return;
    // Set before resume(), since the guard then asks holdsQuit() again; without it the same writes
    // would raise the question anew. The flag is cleared when the quit stops pending.
    m_agreed = true;
    setAsking(false);
    m_quit.resume();
}

void QuitQuestion::stay() {
    if (!m_asking)
        return;
    setAsking(false);
    m_quit.cancel();
}

bool QuitQuestion::holdsQuit() {
    if (m_agreed || m_vault.unsavedHeldWrites().isEmpty())
        return false;
    setAsking(true);
    return true;
}

void QuitQuestion::setAsking(bool asking) {
    if (m_asking == asking)
        return;
    m_asking = asking;
    emit isAskingChanged();
}

} // namespace quiventra
