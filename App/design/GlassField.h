#pragma once

#include "App/design/GlassFieldLook.h"

#include <QLineEdit>

namespace quiventra {

class GlassFieldChrome;

// A single-line text field in the glass look: no platform frame, sans body text in t1, 12 pt of
// padding, at least 32 high. While it has keyboard focus it shows the accent edge and the focus halo
// outside its bounds; both fade in and out over 0.15 s as the real focus comes and goes. Its
// placeholder shows whenever it is empty, also while a centred field has the focus; the caret then
// hides (the glass style draws none), as it would stand in the middle of the placeholder.
class GlassField : public QLineEdit {
    Q_OBJECT

public:
    explicit GlassField(double radius = 10, QWidget* parent = nullptr);

    // Takes the text exactly as typed: no prediction, no automatic capitals.
    void setVerbatim();

    bool isFocusedLook() const;
    // Centred, empty and with a placeholder: the placeholder stands where the caret would.
    bool centresPlaceholder() const;
    GlassFieldLook currentLook() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Where QLineEdit stops drawing the placeholder: a centred field with the focus.
    void paintFocusedPlaceholder();

    GlassFieldChrome* m_chrome;
};

} // namespace quiventra
