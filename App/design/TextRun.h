#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

namespace quiventra {

// A piece of text with its own colour and font; without them it takes those of the text around it.
struct TextRun {
    QString text;
    std::optional<QColor> color;
    std::optional<QFont> font;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

using TextRuns = QList<TextRun>;

} // namespace quiventra
