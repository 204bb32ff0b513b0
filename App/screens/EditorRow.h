#pragma once

#include <QWidget>

namespace quiventra {

class GlassText;

// A labelled row of the item editor: the label at the leading edge, the content (a field the caller
// built, whose own label is not shown) taking the rest of the row. Only reads and writes what its
// content is given.
class EditorRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int labelWidth = 118, spacing = 12;

    EditorRow(const QString& label, QWidget* content, QWidget* parent = nullptr);

    // How far a line of body text sits below the top of a field beside it.
    static int firstLineInset();

    QString label() const;
    QWidget* content() const { return m_content; }

private:
    GlassText* m_label;
    QWidget* m_content;
};

} // namespace quiventra
