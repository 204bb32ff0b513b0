#include "App/desktop/AccessibilityLogFilter.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

using namespace quiventra;

namespace {

QStringList messagesSeen;

void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
    messagesSeen.append(message);
}

} // namespace

// Rules that turn every category on, set after the filter as anyone may, leave Qt's accessibility
// categories silent (those made before and after alike), while the rules still decide every other
// category.
TEST(AccessibilityLogFilter, KeepsTheAccessibilityCategoriesOffWhateverTheRules) {
    QLoggingCategory before("qt.accessibility.cache");
    AccessibilityLogFilter::install();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\n*.info=true"));
    QLoggingCategory core("qt.accessibility");
    QLoggingCategory bridge("qt.accessibility.atspi");
    QLoggingCategory other("quiventra.test.other");
    QLoggingCategory similar("qt.accessible"); // not under qt.accessibility

    for (const QLoggingCategory* silent : {&before, &core, &bridge}) {
        EXPECT_FALSE(silent->isDebugEnabled()) << silent->categoryName();
        EXPECT_FALSE(silent->isInfoEnabled()) << silent->categoryName();
        EXPECT_TRUE(silent->isWarningEnabled()) << silent->categoryName();
    }
    EXPECT_TRUE(other.isDebugEnabled());
    EXPECT_TRUE(similar.isDebugEnabled());

    const QtMessageHandler previousHandler = qInstallMessageHandler(collect);
    qCDebug(bridge) << "Bank login";
    qCInfo(core) << "Bank login";
    qCDebug(other) << "shown";
    qInstallMessageHandler(previousHandler);
    EXPECT_EQ(messagesSeen, QStringList{"shown"});

    QLoggingCategory::setFilterRules(QStringLiteral("quiventra.test.other.debug=false"));
    EXPECT_FALSE(other.isDebugEnabled());
    EXPECT_FALSE(bridge.isDebugEnabled());
    QLoggingCategory::setFilterRules(QString());
}
