#pragma once

namespace quiventra {

// Keeps Qt's accessibility logging categories ("qt.accessibility" and every one whose name begins
// with it) from writing debug and info messages, whatever the logging rules say (QT_LOGGING_RULES,
// qtlogging.ini, QLoggingCategory::setFilterRules): those messages carry the texts of the widgets
// they describe, item names, websites and notes among them. The filter installed before it still
// decides everything else. Install once at program start.
class AccessibilityLogFilter {
public:
    static void install();
};

} // namespace quiventra
