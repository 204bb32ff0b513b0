#pragma once

#include <QWidget>

namespace quiventra {

// The preview of the trim: its text on an accent capsule, so it shows the chosen colour with its
// readable text colour. Read by a screen reader as its text.
class TrimPreviewPill : public QWidget {
    Q_OBJECT

public:
    static constexpr double height = 26, padding = 12;

    explicit TrimPreviewPill(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace quiventra
