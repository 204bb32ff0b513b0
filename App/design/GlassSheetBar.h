#pragma once

#include <QWidget>
#include <functional>
#include <optional>

namespace quiventra {

class GlassButton;

// A sheet's content between its title bar and its action bar. The action bar holds the cancel button
// (ghost; Escape) and, when both a confirm title and a confirm action are given, the confirm button
// (primary; Return) named by the confirm identifier. Return and Escape reach the bar when no field
// took them: Return confirms unless the confirm button is missing or disabled, Escape cancels unless
// cancelling is disabled. Neither key passes on to the dialog around the sheet.
class GlassSheetBar : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString title;
        QString cancelTitle;
        bool cancelDisabled = false;
        std::optional<QString> confirmTitle;
        bool confirmDisabled = false;
        QString confirmIdentifier;
        std::function<void()> onCancel;
        std::function<void()> onConfirm;
    };

    enum class KeyAction { none, confirm, cancel };

    GlassSheetBar(Options options, QWidget* content, QWidget* parent = nullptr);

    // What a key does under the options: the rule behind keyPressEvent.
    static KeyAction action(int key, const Options& options);

    void setCancelDisabled(bool disabled);
    void setConfirmDisabled(bool disabled);
    GlassButton* cancelButton() const { return m_cancel; }
    // Absent when the sheet has no confirm button.
    GlassButton* confirmButton() const { return m_confirm; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Options m_options;
    GlassButton* m_cancel;
    GlassButton* m_confirm = nullptr;
};

} // namespace quiventra
