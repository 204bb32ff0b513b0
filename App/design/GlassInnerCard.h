#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace quiventra {

// A flat card inside a panel, holding content in its layout padded by `padding` on every edge.
class GlassInnerCard : public QWidget {
    Q_OBJECT

public:
    GlassInnerCard(double radius, double padding, QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    QVBoxLayout* m_layout;
};

} // namespace quiventra
