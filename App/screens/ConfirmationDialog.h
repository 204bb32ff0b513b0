#pragma once

#include <QMessageBox>
#include <functional>

namespace quiventra {

class AppModel;

// The one form of every question before a destructive action: a window-modal confirmation, its title
// and message always shown as plain text (names in them are the user's, never markup), the action
// with the destructive role ("confirm.destructive"), and "Cancel" ("confirm.cancel"; also Escape and
// the default), which only closes it. Its symbol is the bundled warning triangle in the scheme's
// warning colour. The action runs once the user chose it; the dialog deletes itself when it closes,
// however it closes.
class ConfirmationDialog : public QMessageBox {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString message;
        QString action;
    };

    // The dialog over `parent`, not yet open (a SheetSlot presents it).
    static ConfirmationDialog* make(const QString& objectName, const Texts& texts,
                                    std::function<void()> onConfirm, QWidget* parent);
    // The dialog over `parent`, opened.
    static ConfirmationDialog* open(const QString& objectName, const Texts& texts,
                                    std::function<void()> onConfirm, QWidget* parent);

    // "Log out of Quiventra on this computer?", whose "Log Out" runs the app's log-out.
    static Texts logOutTexts();
    static ConfirmationDialog* openLogOut(AppModel& app, QWidget* parent);

    QAbstractButton* actionButton() const { return m_action; }
    QAbstractButton* cancelButton() const { return m_cancel; }

private:
    ConfirmationDialog(const Texts& texts, std::function<void()> onConfirm, QWidget* parent);
    void showWarningSymbol();

    QAbstractButton* m_action;
    QAbstractButton* m_cancel;
};

} // namespace quiventra
