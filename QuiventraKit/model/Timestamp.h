#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace quiventra::Timestamp {

// ISO 8601 in UTC with milliseconds: 2024-01-01T00:00:00.000Z. Sub-millisecond parts are cut off.
QString string(const QDateTime& date);

// Reads the form above, or the same without fractional seconds; nothing for anything else.
std::optional<QDateTime> date(const QString& text);

} // namespace quiventra::Timestamp
