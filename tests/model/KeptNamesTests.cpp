#include "QuiventraKit/model/json/KeptNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace quiventra;

// A reply's member names are kept once, without an allocation of their own; however many names a
// server sends, no more than the bound are kept, and a name past it or too long is not kept.
TEST(KeptNames, KeepEachNameOnceAndNoMoreThanTheirBound) {
    const QString first = KeptNames::text("revision");
    EXPECT_EQ(first, QStringLiteral("revision"));
    EXPECT_FALSE(first.isDetached()); // no allocation of its own: copies count no references
    EXPECT_EQ(KeptNames::text("revision").constData(), first.constData());
    EXPECT_EQ(KeptNames::text("caf\xC3\xA9"), QStringLiteral("caf\u00e9"));
    EXPECT_TRUE(KeptNames::text(std::string(KeptNames::maxBytes + 1, 'k')).isNull());

    int kept = 0;
    for (int i = 0; i < 2 * KeptNames::maxNames; ++i)
        kept += KeptNames::text("name" + std::to_string(i)).isNull() ? 0 : 1;
    EXPECT_LT(kept, KeptNames::maxNames);
    EXPECT_TRUE(KeptNames::text("one more").isNull());
    EXPECT_EQ(KeptNames::text("revision").constData(), first.constData());
}
