#pragma once

#include <QWidget>

class QVariantAnimation;

namespace quiventra {

// A one-line progress row across its container: a small spinning indicator and a mono caption,
// centred, read by a screen reader as the caption alone.
class GlassLoadingRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double spacing = 10, indicatorSize = 16, verticalPadding = 8;

    explicit GlassLoadingRow(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_text;
    QVariantAnimation* m_spin;
};

} // namespace quiventra
