#pragma once

#include "App/design/GlassButton.h"

namespace quiventra {

// A small action of a row: always the compact secondary capsule showing its symbol and its title.
class FormActionButton : public GlassButton {
    Q_OBJECT

public:
    FormActionButton(const QString& title, const QString& systemImage, QWidget* parent = nullptr)
        : GlassButton(title, Kind::secondary, true, false, parent) {
        setSystemImage(systemImage);
    }
};

} // namespace quiventra
