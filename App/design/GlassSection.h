#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace quiventra {

class GlassInnerCard;

// A section of a grouped form: its title as a section label (none for an empty title), its rows
// grouped on one card with a hairline between rows, and an optional footer under the card. A section
// without rows draws no card, so a footer or header alone stands on the form's background.
class GlassSection : public QWidget {
    Q_OBJECT

public:
    static constexpr double rowHorizontalPadding = 12, rowVerticalPadding = 8, cardRadius = 10;

    explicit GlassSection(const QString& title, QWidget* parent = nullptr);
    // A footer of text: footnote size in t3, wrapping.
    void setFooterText(const QString& text);

    void addRow(QWidget* row);
    // Replaces the footer (none for nullptr); it is indented to line up with the rows' content.
    void setFooter(QWidget* footer);
    int rowCount() const { return m_rows; }

private:
    QVBoxLayout* m_layout;
    GlassInnerCard* m_card;
    QWidget* m_footer = nullptr;
    int m_rows = 0;
};

} // namespace quiventra
