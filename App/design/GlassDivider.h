#pragma once

#include <QWidget>

namespace quiventra {

// A hairline across the offered width: 0.5 pt of line.
class GlassDivider : public QWidget {
    Q_OBJECT

public:
    explicit GlassDivider(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {0, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quiventra
