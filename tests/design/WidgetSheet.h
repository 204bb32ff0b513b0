#pragma once

#include "App/design/ColorScheme.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <array>

class QVBoxLayout;

namespace quiventra::test {

// A gallery page: widgets stacked on a glass panel over the opaque backdrop, as screens show them,
// with a caption over each state.
class WidgetSheet : public QWidget {
public:
    explicit WidgetSheet(int width = 420);

    // Adds a caption and the widget (taken over) under it; gives the widget back.
    template <typename W> W* add(const QString& caption, W* widget) {
        addWidget(caption, widget);
        return widget;
    }
    QVBoxLayout* content() const { return m_content; }

    // Lays the sheet out at its width and renders it as <name>-dark.png and <name>-light.png.
    std::array<QImage, 2> shootBoth(const QString& name);

private:
    void addWidget(const QString& caption, QWidget* widget);

    int m_width;
    QVBoxLayout* m_content;
};

} // namespace quiventra::test
