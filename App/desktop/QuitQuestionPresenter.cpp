/*
 * Keeps one confirmation dialog in step with the quit question: each change signal opens or
 * dismisses it, and the user's choice goes back to the question. A question already being asked at
 * construction shows only at its next change signal.
 */
#include "App/desktop/QuitQuestionPresenter.h"

namespace quiventra {

QuitQuestionPresenter::QuitQuestionPresenter(QuitQuestion& question, const VaultClient& vault, QWidget& host,
                                             std::function<void()> bringHostForward)
    : m_question(question), m_host(host), m_bringHostForward(std::move(bringHostForward)),
      m_dialog(vault, SheetLifetime::always) {
    connect(&m_question, &QuitQuestion::isAskingChanged, this, &QuitQuestionPresenter::refresh);
}

QuitQuestionPresenter::~QuitQuestionPresenter() {
    m_dialog.dismiss();
}

void QuitQuestionPresenter::refresh() {
    if (!m_question.isAsking()) {
        m_dialog.dismiss(); // answered, or nothing is left to lose
        return;
    }
    // A repeated signal keeps the open dialog and does not raise the host again.
    if (m_dialog.get())
        return;
    m_bringHostForward();
    AlertDialog* dialog = AlertDialog::makeConfirmation(
        QStringLiteral("quit.unsavedChanges"),
        {m_question.title(), m_question.message(), QuitQuestion::actionText()}, {}, &m_host);
    m_dialog.present(dialog, [this, dialog] {
        // Any result other than acceptance counts as staying.
        if (dialog->result() == QDialog::Accepted)
            m_question.quitAnyway();
        else
            m_question.stay();
    });
}

} // namespace quiventra
