#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace quiventra {

class AppModel;
class GlassButton;
class GlassPanel;
class GlassPanelWindow;
class GlassText;

// The one form of the program's alerts, both the confirmation asked before a destructive action and
// the alert that tells or offers something: a window-modal glass panel alone, as the sheets are drawn
// (GlassPanelWindow), holding a picture beside the title and the message, always plain text (names in
// them are the user's, never markup), and glass buttons below. In a confirmation the picture is the
// bundled warning triangle in the scheme's warning colour and the buttons are "Cancel"
// ("confirm.cancel"), the default that Return and Escape choose too, which only closes it, and the
// action in the danger style ("confirm.destructive"). An alert, where nothing is destroyed, shows the
// app's tile and its action ("alert.action") as the primary default, after the button that dismisses
// it ("alert.cancel", chosen by Escape too) when it has one. The title, the message and the picture
// are "confirm.title", "confirm.message" and "confirm.symbol" in a confirmation, "alert.title",
// "alert.message" and "alert.symbol" in an alert.
//
// Either gives its answer one way, as its result: Accepted once the user chose the action, Rejected
// however else it closed. A confirmation's `onAction` runs on an accepted answer, as it closes, before
// whatever is connected to finished() (the SheetSlot that presents it); one that acts on either answer reads
// result() once the dialog finished. The dialog deletes itself when it closes, however it closes.
// Window-modal: open() it.
class AlertDialog : public QDialog {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString message;
        QString action;
    };

    static constexpr int panelWidth = 388, padding = 20;

    // The confirmation over `parent`, not yet open (a SheetSlot presents it).
    static AlertDialog* makeConfirmation(const QString& objectName, const Texts& texts,
                                         std::function<void()> onAction, QWidget* parent);
    // The alert over `parent`, not yet open, with `dismiss` as its second button when given; its
    // answer is its result (Accepted: the action).
    static AlertDialog* makeAlert(const QString& objectName, const Texts& texts,
                                  const std::optional<QString>& dismiss, QWidget* parent);

    // "Log out of Quiventra on this computer?", whose "Log Out" runs the app's log-out.
    static Texts logOutTexts();
    static AlertDialog* makeLogOut(AppModel& app, QWidget* parent);

    const QString& title() const { return m_texts.title; }
    const QString& message() const { return m_texts.message; }
    // The message shown from now on; the dialog takes the height it needs.
    void setMessage(const QString& message);
    // A widget of the caller's below the message, in its column, which the dialog takes.
    void addBelowMessage(QWidget* widget);
    QAbstractButton* actionButton() const;
    // None for an alert with its action alone.
    QAbstractButton* cancelButton() const;

    // Asks at each showing whether a compositor runs, since one can come or go while the program
    // runs: without one the window is the panel alone.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Kind { destructive, alert };

    AlertDialog(Kind kind, Texts texts, const std::optional<QString>& dismiss, std::function<void()> onAction,
                QWidget* parent);
    // The objectName of one of its widgets: "confirm.<child>" or "alert.<child>".
    static QString childName(Kind kind, const char* child);
    GlassPanel* makePanel(Kind kind);
    void fitHeight();
    void fitHeightAfterChangeOf(QWidget* changed);

    Texts m_texts;
    GlassPanelWindow* m_window;
    GlassButton* m_action;
    GlassButton* m_cancel;
    GlassText* m_message = nullptr;
    QVBoxLayout* m_textColumn = nullptr;
};

} // namespace quiventra
