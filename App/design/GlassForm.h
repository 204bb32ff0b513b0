#pragma once

#include <QVBoxLayout>
#include <QWidget>

class QScrollArea;

namespace quiventra {

class GlassSection;

// A grouped form: its sections one under another in a scrolling column with no background of its
// own, over an opaque glass backdrop when asked for. Buttons in it come from GlassButton::formButton.
class GlassForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int margin = 20, sectionSpacing = 18;

    explicit GlassForm(bool backdrop, QWidget* parent = nullptr);

    void addSection(GlassSection* section);
    // The column the sections go into, for anything else a form shows between them.
    QVBoxLayout* contentLayout() const { return m_column; }
    bool hasBackdrop() const { return m_backdrop; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // Scrolls the column so that `part` (a widget in it, maybe just shown) is in view, once the
    // column has been laid out again.
    void ensureVisible(QWidget* part);

private:
    bool m_backdrop;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
};

} // namespace quiventra
