#pragma once

#include <QVBoxLayout>

namespace quiventra {

class GlassField;
class GlassText;

// A field with its caption: a small mono caption over a glass field, 8 apart. The field follows
// keyboard focus itself, however it gets it (a click, Tab, or the screen's setFocus()), and shows its
// focus ring. A layout rather than a widget, so that the ring's halo, which reaches 3 pt outside the
// field, is drawn over the form around it instead of being cut off at a wrapper's edge. The caption
// is plain text beside the field; a screen reader reaches the field by its own name.
class InputField : public QVBoxLayout {
    Q_OBJECT

public:
    static constexpr int spacing = 8, captionIndent = 2;

    // Takes over `field`, which the caller has set up (placeholder, echo mode, name).
    InputField(const QString& label, GlassField* field);

    GlassField* field() const { return m_field; }
    GlassText* caption() const { return m_caption; }
    // Shows or hides caption and field together.
    void setVisible(bool visible);

private:
    GlassText* m_caption;
    GlassField* m_field;
};

} // namespace quiventra
