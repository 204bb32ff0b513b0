#pragma once

#include <QWidget>

class QAbstractButton;
class QLineEdit;

namespace quiventra {

// The search bar of the tray popup: a magnifying glass, a plain text field and, while there is text,
// a button that clears it, on a rounded field fill with a hairline edge.
class MenuBarSearchBar : public QWidget {
    Q_OBJECT

public:
    static constexpr double height = 32, inset = 10, spacing = 8, radius = 10, symbolSize = 12;

    explicit MenuBarSearchBar(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QAbstractButton* clearButton() const { return m_clear; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColors();

    QLineEdit* m_field;
    QAbstractButton* m_clear;
};

} // namespace quiventra
