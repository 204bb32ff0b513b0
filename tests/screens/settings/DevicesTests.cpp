// The device list against the local server: loading, the rows with their badge and type names,
// signing a device out once at a time, a refused sign-out, and replies that come too late.
#include "tests/screens/settings/SettingsPaneFixture.h"

#include "App/design/Format.h"
#include "App/design/GlassLoadingRow.h"
#include "App/design/SymbolView.h"
#include "App/screens/settings/BorderlessButton.h"
#include "App/screens/settings/CapsuleBadge.h"
#include "App/screens/settings/DeviceRow.h"
#include "App/screens/settings/DeviceRowText.h"
#include "App/screens/settings/DevicesView.h"
#include "App/screens/settings/RemoteEntriesModel.h"
#include "QuiventraKit/engine/VaultError.h"

#include <QThreadPool>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// Signs a second client in to the same account, so that the list holds the current device and one
// that can be signed out.
class DevicesPane : public SettingsPaneTest {
protected:
    // Kept for the whole test, so that it can later try to sync with a session that has been ended
    // from the pane.
    std::unique_ptr<VaultClient> secondDevice;

    void SetUp() override {
        SettingsPaneTest::SetUp();
        secondDevice = unlockedEngine(secondDeviceStorage());
    }

    QList<DeviceRow*> rowsShown(const DevicesView& pane) const {
        QList<DeviceRow*> rows;
        for (DeviceRow* row : pane.findChildren<DeviceRow*>())
            if (shows(row))
                rows.append(row);
        return rows;
    }
    // The first shown row that is not the current device, or null if there is none. It is looked
    // up anew on each call, since a reload may replace the rows.
    DeviceRow* otherRow(const DevicesView& pane) const {
        for (DeviceRow* row : rowsShown(pane))
            if (!row->device().current)
                return row;
        return nullptr;
    }
    qsizetype listRequests() const { return requestsTo(server, "GET", "/api/v1/devices").size(); }
    qsizetype signOutRequests() const { return requestsTo(server, "DELETE", "/api/v1/devices/").size(); }
    DevicesView* loadedPane() {
        auto* pane = show<DevicesView>();
        EXPECT_TRUE(eventually([&] { return !pane->model().loading(); }));
        return pane;
    }
    // Lets every reply the server still owes arrive and be handled.
    static void drainReplies() {
        // Requests run on the global thread pool, so an idle pool means that no reply is
        // outstanding. Handlers may still be queued, and processEvents runs those.
        ASSERT_TRUE(eventually([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(DevicesPane, ListsTheSignedInDevicesAfterLoadingWithTheCurrentOneMarked) {
    // Answered late: showing the window may already handle a prompt reply.
    server.scriptReply(R"({"method": "GET", "path": "/api/v1/devices", "mode": "handle", "delayMs": 500})");
    auto* pane = show<DevicesView>();
    auto* loading = named<GlassLoadingRow>(*pane, "devices.loading");
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->text(), "Loading devices\u2026");
    EXPECT_TRUE(rowsShown(*pane).isEmpty());
    shoot("devices-loading");

    ASSERT_TRUE(eventually([&] { return !pane->model().loading(); }));
    EXPECT_FALSE(named(*pane, "devices.loading"));
    const QList<DeviceRow*> rows = rowsShown(*pane);
    // The app under test and the second client. The script above gives a delay but no body, so
    // these rows come from the server's own list.
    ASSERT_EQ(rows.size(), 2);
    for (DeviceRow* row : rows) {
        const Device& device = row->device();
        EXPECT_EQ(row->objectName(), "devices.row." + device.id);
        EXPECT_EQ(row->accessibleName(), "Test device, Mac · last seen " + Format::date(device.lastSeenAt));
        auto* badge = row->findChild<CapsuleBadge*>();
        // Badge and sign-out button exclude each other: the current device has the badge, and the
        // others have the button.
        EXPECT_EQ(badge != nullptr, device.current);
        if (badge)
            EXPECT_EQ(badge->text(), "This device");
        EXPECT_EQ(row->signOutButton() != nullptr, !device.current);
    }
    ASSERT_TRUE(otherRow(*pane));
    EXPECT_EQ(named<BorderlessButton>(*pane, "devices.signOut." + otherRow(*pane)->device().id),
              otherRow(*pane)->signOutButton());
    EXPECT_EQ(otherRow(*pane)->signOutButton()->text(), "Sign Out");
    EXPECT_EQ(otherRow(*pane)->signOutButton()->color(), GlassToken::dangerText);
    shoot("devices");
}

TEST_F(DevicesPane, RowsShowWhatTheServerSentWithTypeNamesAndSymbols) {
    // Each entry is an edge case: a number as id, a missing "current", an empty name, a name of
    // spaces only, dates that do not parse, and types in unexpected case or empty.
    server.scriptReply(R"({"method": "GET", "path": "/api/v1/devices", "body": {"devices": [
        {"id": 7, "name": "Ann's phone", "type": "ios", "lastSeenAt": "2025-03-05T14:07:00.000Z", "current": false},
        {"id": "w", "name": "", "type": "web", "lastSeenAt": "not a date"},
        {"id": "x", "name": "Firefox", "type": "extension", "lastSeenAt": ""},
        {"id": "c", "name": "   ", "type": "cli", "lastSeenAt": "2025-03-05T14:07:00.000Z"},
        {"id": "m", "name": "Old Mac", "type": "MacOS", "lastSeenAt": "2025-03-05T14:07:00.000Z"},
        {"id": "e", "name": "Mystery", "type": "", "lastSeenAt": "2025-03-05T14:07:00.000Z", "current": true}]}})");
    DevicesView* pane = loadedPane();
    const QList<DeviceRow*> rows = rowsShown(*pane);
    ASSERT_EQ(rows.size(), 6);
    const QStringList ids{"7", "w", "x", "c", "m", "e"};
    const QStringList symbols{"iphone",   "globe",           "puzzlepiece.extension",
                              "terminal", "desktopcomputer", "desktopcomputer"};
    const QString seen = Format::date("2025-03-05T14:07:00.000Z");
    // Only a truly empty name becomes "Unnamed device"; spaces are kept. Text that is not a date
    // is shown as sent. "MacOS" has no wording of its own and appears unchanged, while an empty
    // type reads "Device".
    const QStringList spoken{"Ann's phone, iPhone or iPad · last seen " + seen,
                             "Unnamed device, Web vault · last seen not a date",
                             "Firefox, Browser extension · last seen ",
                             "   , Command line · last seen " + seen,
                             "Old Mac, MacOS · last seen " + seen,
                             "Mystery, Device · last seen " + seen};
    // The three lists run in step with the reply, so entry i of each describes the device sent at
    // position i.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->device().id, ids[i]); // the server's order
        EXPECT_EQ(rows[i]->findChild<SymbolView*>()->systemImage(), symbols[i]) << i;
        EXPECT_EQ(rows[i]->accessibleName(), spoken[i]);
    }
    shoot("devices-types");

    // An empty list shows neither rows nor the loading row.
    server.scriptReply(R"({"method": "GET", "path": "/api/v1/devices", "body": {"devices": []}})");
    named<GlassButton>(*pane, "devices.refresh")->click();
    ASSERT_TRUE(eventually([&] { return !pane->model().loading(); }));
    EXPECT_TRUE(rowsShown(*pane).isEmpty());
    EXPECT_FALSE(named(*pane, "devices.loading"));
}

TEST_F(DevicesPane, SignOutIsSentOnceWhileItRunsAndTheListReloadsAfterEverySuccess) {
    DevicesView* pane = loadedPane();
    DeviceRow* other = otherRow(*pane);
    ASSERT_TRUE(other);
    // A copy, because the row it comes from may not outlive the reload, and the id is still needed
    // after it.
    const Device device = other->device();
    server.scriptReply(
        R"({"method": "DELETE", "pathPrefix": "/api/v1/devices/", "delayMs": 300, "body": {}})");
    const qsizetype listsBefore = listRequests();

    other->signOutButton()->click();
    EXPECT_FALSE(other->signOutButton()->isEnabled());
    // Clicking a disabled button does nothing, so this covers the row. The direct call below goes
    // past the button and covers the model's own check.
    other->signOutButton()->click();
    pane->model().revoke(device);
    // Both conditions are needed: loading is also false before the reload has begun, so the new
    // list request has to be seen first.
    ASSERT_TRUE(eventually([&] { return listRequests() == listsBefore + 1 && !pane->model().loading(); }));
    // Two clicks and one direct call while the first sign-out was running led to a single request.
    EXPECT_EQ(signOutRequests(), 1);
    EXPECT_EQ(requestsTo(server, "DELETE", "/api/v1/devices/")[0]["path"].toString(),
              "/api/v1/devices/" + device.id);
    // The scripted success signed nothing out: the row is back with its button.
    ASSERT_TRUE(otherRow(*pane));
    EXPECT_TRUE(otherRow(*pane)->signOutButton()->isEnabled());

    // The scripted reply is used up, so the server handles this sign-out itself and the row goes
    // away with the reload.
    otherRow(*pane)->signOutButton()->click();
    ASSERT_TRUE(eventually([&] { return rowsShown(*pane).size() == 1 && !pane->model().loading(); }));
    EXPECT_TRUE(rowsShown(*pane)[0]->device().current);
    EXPECT_EQ(labelText(*pane, "devices.error"), "");
    // The shorter list alone would not prove much, so the second client tries to sync and must be
    // told that its session ended.
    try {
        awaitTask(secondDevice->sync());
        ADD_FAILURE() << "the device signed out can still sync";
    } catch (const VaultError& error) {
        EXPECT_EQ(error.code(), VaultError::Code::sessionEnded);
    }
}

TEST_F(DevicesPane, ARefusedSignOutKeepsTheRowAndShowsTheMessage) {
    DevicesView* pane = loadedPane();
    server.scriptReply(R"({"method": "DELETE", "pathPrefix": "/api/v1/devices/", "status": 500})");
    const qsizetype listsBefore = listRequests();
    otherRow(*pane)->signOutButton()->click();
    // The button is off while the request runs, so its coming back marks the end of the refused
    // sign-out.
    ASSERT_TRUE(eventually([&] { return otherRow(*pane)->signOutButton()->isEnabled(); }));
    EXPECT_EQ(labelText(*pane, "devices.error"), "The request was refused.");
    EXPECT_EQ(rowsShown(*pane).size(), 2);
    EXPECT_EQ(listRequests(), listsBefore); // not reloaded
    shoot("devices-error");

    // The next successful load clears the error.
    named<GlassButton>(*pane, "devices.refresh")->click();
    ASSERT_TRUE(eventually([&] { return !pane->model().loading(); }));
    EXPECT_EQ(labelText(*pane, "devices.error"), "");
}

TEST_F(DevicesPane, AReplyOlderThanTheNewestLoadIsDropped) {
    DevicesView* pane = loadedPane();
    server.scriptReply(R"({"method": "GET", "path": "/api/v1/devices", "delayMs": 400, "body": {"devices": [
        {"id": "gone", "name": "Long gone", "type": "web", "lastSeenAt": "", "current": false}]}})");
    const qsizetype before = listRequests();
    pane->model().load(); // answered late, with an old list
    // The first load must reach the server before the second starts, so that it is the one to take
    // the delayed reply.
    ASSERT_TRUE(eventually([&] { return listRequests() == before + 1; }));
    pane->model().load();
    // Loading ends with the newest load, while the older reply may still be on its way.
    ASSERT_TRUE(eventually([&] { return !pane->model().loading(); }));
    // Lets the late reply arrive before the checks. It must neither change the loading state nor
    // swap the two real rows for the one it carries.
    drainReplies();
    EXPECT_FALSE(pane->model().loading());
    EXPECT_EQ(rowsShown(*pane).size(), 2);
    EXPECT_FALSE(pane->findChild<QWidget*>("devices.row.gone"));
}
