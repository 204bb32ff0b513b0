#pragma once

#include <QWidget>

class QAbstractButton;

namespace quiventra {

// A labelled group that starts collapsed: its header row (a chevron and the label) shows or hides
// the content below it.
class DisclosureGroup : public QWidget {
    Q_OBJECT

public:
    static constexpr double chevronSize = 10, headerSpacing = 8, headerHeight = 24, contentGap = 6;

    // Takes over `content`.
    DisclosureGroup(const QString& label, QWidget* content, QWidget* parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    QAbstractButton* header() const { return m_header; }
    QWidget* content() const { return m_content; }

private:
    QAbstractButton* m_header;
    QWidget* m_content;
};

} // namespace quiventra
