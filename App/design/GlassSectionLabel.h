#pragma once

#include <QWidget>

namespace quiventra {

// The upper-case label over a group of rows: mono medium at caption2, tracking 1.6, in t4. Read by a
// screen reader as a heading named by the text unchanged.
class GlassSectionLabel : public QWidget {
    Q_OBJECT

public:
    explicit GlassSectionLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace quiventra
