#pragma once

#include "App/design/GlassField.h"

namespace quiventra {

// The single-line name field of the name sheets: a glass field of radius 10 with 10 points of
// padding, 32 high, which shows the focus as every other field does.
class NameField : public GlassField {
    Q_OBJECT

public:
    static constexpr int fieldHeight = 32, horizontalPadding = 10;
    static constexpr double radius = 10;

    explicit NameField(const QString& prompt, QWidget* parent = nullptr);
};

} // namespace quiventra
