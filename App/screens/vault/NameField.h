#pragma once

#include <QLineEdit>

namespace quiventra {

// The single-line name field of the name sheets: sans body text with 10 points of padding on a
// rounded field fill outlined by a hairline, 32 high, without a focus highlight of its own.
class NameField : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int fieldHeight = 32, horizontalPadding = 10;
    static constexpr double radius = 10, lineWidth = 0.5;

    explicit NameField(const QString& prompt, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
};

} // namespace quiventra
