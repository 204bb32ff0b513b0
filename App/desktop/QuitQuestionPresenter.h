#pragma once

#include "App/model/QuitQuestion.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/SheetSlot.h"

#include <QObject>
#include <functional>

namespace quiventra {

// Shows the question a quit asks before unsaved changes are lost (QuitQuestion) as a confirmation
// over `host`, brought to the front first, while the question is asked; its action quits anyway,
// closing it otherwise stays. It closes by itself once the question is no longer asked.
class QuitQuestionPresenter : public QObject {
    Q_OBJECT

public:
    QuitQuestionPresenter(QuitQuestion& question, const VaultClient& vault, QWidget& host,
                          std::function<void()> bringHostForward);
    ~QuitQuestionPresenter() override;

    // The open question, if any.
    AlertDialog* dialog() const { return m_dialog.get(); }

private:
    void refresh();

    QuitQuestion& m_question;
    QWidget& m_host;
    std::function<void()> m_bringHostForward;
    SheetSlot<AlertDialog> m_dialog;
};

} // namespace quiventra
