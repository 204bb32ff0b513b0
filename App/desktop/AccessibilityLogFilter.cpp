#include "App/desktop/AccessibilityLogFilter.h"

#include <QByteArrayView>
#include <QLoggingCategory>
#include <mutex>

namespace quiventra {

namespace {

QLoggingCategory::CategoryFilter previousFilter = nullptr;

// Called by Qt for every category as it is made and again whenever the rules change.
void filter(QLoggingCategory* category) {
    if (previousFilter)
        previousFilter(category);
    if (QByteArrayView(category->categoryName()).startsWith("qt.accessibility")) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
    }
}

} // namespace

void AccessibilityLogFilter::install() {
    static std::once_flag once;
    std::call_once(once, [] { previousFilter = QLoggingCategory::installFilter(filter); });
}

} // namespace quiventra
