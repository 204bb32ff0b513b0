#pragma once

#include <QWidget>
#include <functional>

namespace quiventra {

// The settings window "settings"; its content is made by the given factory.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget*(QWidget* parent)>;

    // A placeholder until the settings screen is built.
    static ContentFactory placeholder();

    explicit SettingsWindow(ContentFactory content, QWidget* parent = nullptr);

    // Brings the window to the front, showing it first when needed.
    void present();
};

} // namespace quiventra
