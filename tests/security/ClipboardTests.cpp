#include "ManualTimerSource.h"

#include "QuiventraKit/security/MemoryPasteboard.h"
#include "QuiventraKit/security/SecureClipboard.h"

#include <gtest/gtest.h>

using namespace quiventra;

// Readable failure messages for Qt text.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
using namespace std::chrono_literals;

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    std::optional<QString> plainText() const { return pasteboard.text(Pasteboard::plainTextType); }

    MemoryPasteboard pasteboard;
    ManualTimerSource timers;
    SecureClipboard clipboard{pasteboard, timers};
};

} // namespace

TEST_F(ClipboardTest, SecretCarriesBothMarkersAndStaysOnThisMachine) {
    clipboard.copy(QStringLiteral("hunter2"), true);
    const QList<Pasteboard::Representation> expected = {
        {QStringLiteral("text/plain"), QStringLiteral("hunter2")},
        {QStringLiteral("org.nspasteboard.ConcealedType"), QString()},
        {QStringLiteral("org.nspasteboard.TransientType"), QString()},
    };
    EXPECT_EQ(pasteboard.contents(), expected);
    EXPECT_TRUE(pasteboard.isCurrentHostOnly());
    EXPECT_TRUE(clipboard.hasPendingSecret());

    clipboard.copy(QStringLiteral("alice"), false);
    EXPECT_EQ(pasteboard.contents(),
              (QList<Pasteboard::Representation>{{QStringLiteral("text/plain"), QStringLiteral("alice")}}));
    EXPECT_FALSE(pasteboard.isCurrentHostOnly());
    EXPECT_FALSE(clipboard.hasPendingSecret());
}

TEST_F(ClipboardTest, SecretIsClearedAfterThirtySecondsOnly) {
    clipboard.copy(QStringLiteral("hunter2"), true, SecureClipboard::clearDelay);
    timers.advance(29999ms);
    EXPECT_EQ(plainText(), QStringLiteral("hunter2"));
    EXPECT_TRUE(clipboard.hasPendingSecret());
    timers.advance(1ms);
    EXPECT_TRUE(pasteboard.contents().isEmpty());
    EXPECT_FALSE(clipboard.hasPendingSecret());
}

TEST_F(ClipboardTest, SomethingCopiedElsewhereIsNeverCleared) {
    clipboard.copy(QStringLiteral("hunter2"), true);
    timers.advance(10s);
    pasteboard.writeFromElsewhere(QStringLiteral("from another app"));
    timers.advance(20s);
    EXPECT_EQ(plainText(), QStringLiteral("from another app"));
    EXPECT_FALSE(clipboard.hasPendingSecret());

    clipboard.copy(QStringLiteral("hunter2"), true);
    pasteboard.writeFromElsewhere(QStringLiteral("again"));
    const qint64 count = pasteboard.changeCount();
    clipboard.clearNow();
    EXPECT_EQ(plainText(), QStringLiteral("again"));
    EXPECT_EQ(pasteboard.changeCount(), count);
    EXPECT_FALSE(clipboard.hasPendingSecret());
}

TEST_F(ClipboardTest, ALaterSecretRestartsTheDelay) {
    clipboard.copy(QStringLiteral("first"), true);
    timers.advance(20s);
    clipboard.copy(QStringLiteral("second"), true);
    EXPECT_EQ(timers.pendingCount(), 1u); // the first timer was cancelled
    timers.advance(29s);
    EXPECT_EQ(plainText(), QStringLiteral("second"));
    timers.advance(1s);
    EXPECT_TRUE(pasteboard.contents().isEmpty());
    EXPECT_FALSE(clipboard.hasPendingSecret());
}

TEST_F(ClipboardTest, APlainCopyCancelsTheClearing) {
    clipboard.copy(QStringLiteral("hunter2"), true);
    clipboard.copy(QStringLiteral("alice"), false);
    EXPECT_FALSE(clipboard.hasPendingSecret());
    EXPECT_EQ(timers.pendingCount(), 0u);
    timers.advance(60s);
    EXPECT_EQ(plainText(), QStringLiteral("alice"));
}

TEST_F(ClipboardTest, ClearNowRemovesOnlyItsOwnSecret) {
    clipboard.copy(QStringLiteral("hunter2"), true);
    clipboard.clearNow();
    EXPECT_TRUE(pasteboard.contents().isEmpty());
    EXPECT_FALSE(clipboard.hasPendingSecret());
    EXPECT_EQ(timers.pendingCount(), 0u);

    // Nothing pending: the pasteboard is not touched at all.
    pasteboard.writeFromElsewhere(QStringLiteral("mine"));
    const qint64 count = pasteboard.changeCount();
    clipboard.clearNow();
    clipboard.copy(QStringLiteral("alice"), false);
    const qint64 afterPlain = pasteboard.changeCount();
    clipboard.clearNow();
    EXPECT_EQ(pasteboard.changeCount(), afterPlain);
    EXPECT_EQ(afterPlain, count + 1);
    EXPECT_EQ(plainText(), QStringLiteral("alice"));
}

TEST_F(ClipboardTest, DestroyingTheClipboardCancelsItsTimer) {
    {
        SecureClipboard shortLived(pasteboard, timers);
        shortLived.copy(QStringLiteral("hunter2"), true);
        EXPECT_EQ(timers.pendingCount(), 1u);
    }
    EXPECT_EQ(timers.pendingCount(), 0u);
    timers.advance(30s);
    EXPECT_EQ(plainText(), QStringLiteral("hunter2"));
}
