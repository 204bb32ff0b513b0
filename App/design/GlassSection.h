#pragma once

#include <QList>
#include <QVBoxLayout>
#include <QWidget>

namespace quiventra {

class GlassDivider;
class GlassInnerCard;

// A section of a grouped form: its title as a section label (none for an empty title), its rows grouped on
// one card with a hairline between rows, and an optional footer under the card. Rows can come and go, or be
// hidden, while the section is shown; the hairlines follow the rows that are visible. A section without a
// visible row draws no card, so a footer or header alone stands on the form's background.
class GlassSection : public QWidget {
    Q_OBJECT

public:
    static constexpr double rowHorizontalPadding = 12, rowVerticalPadding = 8, cardRadius = 10;

    explicit GlassSection(const QString& title, QWidget* parent = nullptr);
    // A footer of text: footnote size in t3, wrapping.
    void setFooterText(const QString& text);

    void addRow(QWidget* row);
    // Puts the row at `index` (0 to rowCount()) among the rows.
    void insertRow(int index, QWidget* row);
    // Takes the row out at once and deletes it soon after (it may be the sender of a signal).
    void removeRow(QWidget* row);
    // Hides or shows the row with its padding and its hairline.
    void setRowVisible(QWidget* row, bool visible);
    // Replaces the footer (none for nullptr); it is indented to line up with the rows' content.
    void setFooter(QWidget* footer);
    int rowCount() const { return int(m_rows.size()); }

signals:
    // A row came or went.
    void rowsChanged();

private:
    struct Row {
        QWidget* content;
        QWidget* holder;
        GlassDivider* divider;
        bool visible = true;
    };

    int indexOf(const QWidget* row) const;
    // Shows each row's hairline only when a visible row stands above it.
    void relayout();

    QVBoxLayout* m_layout;
    GlassInnerCard* m_card;
    QWidget* m_footer = nullptr;
    QList<Row> m_rows;
};

} // namespace quiventra
