/*
 * Checks how a copied secret leaves the clipboard again. The first tests drive SecureClipboard
 * over an in-memory pasteboard and a hand-moved clock: a secret is written with markers and a
 * timer, and clearing empties the pasteboard only while the secret is still there. The others
 * drive WaylandClipboardClear over fake tools: newCopyID marks a copy, clearIfStillOurs asks for
 * the id on offer, and the decision waits until the test calls answer.
 */
#include "ManualTimerSource.h"

#include "QuiventraKit/platform/WaylandClipboardClear.h"
#include "QuiventraKit/security/MemoryPasteboard.h"
#include "QuiventraKit/security/SecureClipboard.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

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
    // Declared last and so destroyed first: dropping its pending timer reaches back into timers,
    // which must still exist at that moment.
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
    // The plain copy replaces all three representations with a single one and lifts the limit to
    // this machine as well.
    EXPECT_EQ(pasteboard.contents(),
              (QList<Pasteboard::Representation>{{QStringLiteral("text/plain"), QStringLiteral("alice")}}));
    EXPECT_FALSE(pasteboard.isCurrentHostOnly());
    EXPECT_FALSE(clipboard.hasPendingSecret());
}

TEST_F(ClipboardTest, SecretIsClearedAfterThirtySecondsOnly) {
    clipboard.copy(QStringLiteral("hunter2"), true, SecureClipboard::clearDelay);
    // 29,999 ms is one short of the 30,000 ms delay, so the secret must still be there; 1 ms more
    // reaches the due time exactly, which is enough to fire.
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
    // Taken after the foreign write, so an equal count later shows that clearNow wrote nothing,
    // not even the same text again.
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
    // 20 s + 29 s = 49 s is past the first secret's due time of 30 s, but 1 s short of the
    // second's, 20 s + 30 s = 50 s.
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
    // One step for clearNow, copy and clearNow together: the copy accounts for it, so neither
    // clearing wrote, and plain text counts as nothing to clear.
    EXPECT_EQ(afterPlain, count + 1);
    EXPECT_EQ(plainText(), QStringLiteral("alice"));
}

TEST_F(ClipboardTest, DestroyingTheClipboardCancelsItsTimer) {
    {
        // A second clipboard on the fixture's pasteboard and clock, so its life can end mid-test.
        // Its destructor drops the timer without clearing, hence the secret is still readable 30 s
        // later.
        SecureClipboard shortLived(pasteboard, timers);
        shortLived.copy(QStringLiteral("hunter2"), true);
        EXPECT_EQ(timers.pendingCount(), 1u);
    }
    EXPECT_EQ(timers.pendingCount(), 0u);
    timers.advance(30s);
    EXPECT_EQ(plainText(), QStringLiteral("hunter2"));
}

namespace {

// The wl-clipboard tools as the unfocused clear sees them: a clipboard offering one copy id (or
// none), answers held until the test delivers them.
struct FakeWaylandTools {
    WaylandClipboardClear::Commands commands() {
        return {[this](const QString& type, std::function<void(WaylandClipboardClear::Read)> done) {
                    askedType = type;
                    pending.push_back(std::move(done));
                },
                [this] {
                    ++clears;
                }};
    }
    void answer() {
        // Swapping the queue out first lets a callback ask again without changing the vector being
        // walked. The offer is read now, not when the question was asked, so a test may set it in
        // between.
        for (auto& done : std::exchange(pending, {}))
            done({toolMissing, offeredID});
    }

    bool toolMissing = false;
    std::optional<QByteArray> offeredID;
    QString askedType;
    std::vector<std::function<void(WaylandClipboardClear::Read)>> pending;
    int clears = 0;
};

struct UnfocusedCase {
    const char* name;
    bool offersOurID;
    // Used only when offersOurID is false; nullopt means that no copy id is on offer.
    std::optional<QByteArray> otherOffer;
    bool toolMissing;
    int toolClears;
    int fallbackClears;
};

void PrintTo(const UnfocusedCase& c, std::ostream* out) {
    *out << c.name;
}

class UnfocusedWaylandClear : public ::testing::TestWithParam<UnfocusedCase> {};

} // namespace

TEST_P(UnfocusedWaylandClear, ClearsOnlyWhileTheClipboardStillHoldsOurCopy) {
    const UnfocusedCase& c = GetParam();
    FakeWaylandTools tools;
    int fallbackClears = 0;
    WaylandClipboardClear clear(
        tools.commands(), [] { return false; }, [&] { ++fallbackClears; });
    EXPECT_TRUE(clear.isNeeded());
    const QByteArray id = clear.newCopyID();
    EXPECT_EQ(id.size(), 32);
    // The id is made at run time, so the table can only say whether to offer it. The eight
    // characters of "0123abcd" cannot equal an id of 32.
    tools.offeredID = c.offersOurID ? std::optional(id) : c.otherOffer;
    tools.toolMissing = c.toolMissing;

    clear.clearIfStillOurs();
    EXPECT_EQ(tools.askedType, WaylandClipboardClear::copyIDType.toString());
    EXPECT_EQ(tools.clears + fallbackClears, 0); // nothing happens before the clipboard answered
    tools.answer();
    EXPECT_EQ(tools.clears, c.toolClears);
    EXPECT_EQ(fallbackClears, c.fallbackClears);
}

// The last two numbers of a row are the expected tool clears and fallback clears. Without the
// tools no id can be compared, so that row expects 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnfocusedWaylandClear,
    ::testing::Values(UnfocusedCase{"OurCopyIsCleared", true, std::nullopt, false, 1, 0},
                      UnfocusedCase{"SomethingElseCopiedStays", false, std::nullopt, false, 0, 0},
                      UnfocusedCase{"ADifferentCopyIDStays", false, QByteArray("0123abcd"), false, 0, 0},
                      UnfocusedCase{"WithoutTheToolsQtClears", false, std::nullopt, true, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandClearTest, FocusedWindowsNeedNoToolsAndALateAnswerIsIgnored) {
    FakeWaylandTools tools;
    bool focused = true;
    int fallbackClears = 0;
    auto clear = std::make_unique<WaylandClipboardClear>(
        tools.commands(), [&] { return focused; }, [&] { ++fallbackClears; });
    EXPECT_FALSE(clear->isNeeded());
    clear->clearIfStillOurs(); // nothing was ever copied: nothing to look for
    EXPECT_TRUE(tools.pending.empty());

    focused = false;
    // The id on offer is ours, which would normally lead to one clear. The count stays at 0
    // because the object is gone, so the held callback must cope with outliving it.
    tools.offeredID = clear->newCopyID();
    clear->clearIfStillOurs();
    clear.reset(); // the program quit before the tool answered
    tools.answer();
    EXPECT_EQ(tools.clears, 0);
}
