#pragma once

#include <QAbstractButton>

namespace quiventra {

// The server row of the sign-in form: a server symbol, the address line in mono caption cut in the
// middle when too long, and a chevron at the trailing edge that points down while the address field is
// open (checked). All in t4, no capsule; the whole row takes clicks.
class ServerToggle : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double symbolSize = 11, chevronSize = 10, spacing = 8;

    explicit ServerToggle(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quiventra
