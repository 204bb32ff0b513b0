#pragma once

#include <QDialog>
#include <functional>

class QAbstractButton;

namespace quiventra {

class AppModel;
class GlassButton;

// The one form of every question before a destructive action: a window-modal confirmation in the
// glass look of the sheets. On the window's backdrop a glass panel holds the bundled warning triangle
// in the scheme's warning colour, the title and the message, always plain text (names in them are the
// user's, never markup), and two glass buttons: "Cancel" ("confirm.cancel"), the default that Return
// and Escape choose too, which only closes it, and the action in the danger style
// ("confirm.destructive"). The action runs once the user chose it; the dialog deletes itself when it
// closes, however it closes. Window-modal: open() it.
class ConfirmationDialog : public QDialog {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString message;
        QString action;
    };

    static constexpr int width = 420, padding = 20;

    // The dialog over `parent`, not yet open (a SheetSlot presents it).
    static ConfirmationDialog* make(const QString& objectName, const Texts& texts,
                                    std::function<void()> onConfirm, QWidget* parent);

    // "Log out of Quiventra on this computer?", whose "Log Out" runs the app's log-out.
    static Texts logOutTexts();
    static ConfirmationDialog* makeLogOut(AppModel& app, QWidget* parent);

    const QString& title() const { return m_texts.title; }
    const QString& message() const { return m_texts.message; }
    QAbstractButton* actionButton() const;
    QAbstractButton* cancelButton() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ConfirmationDialog(Texts texts, std::function<void()> onConfirm, QWidget* parent);
    QWidget* makePanel();

    Texts m_texts;
    GlassButton* m_action;
    GlassButton* m_cancel;
    bool m_confirmed = false;
};

} // namespace quiventra
