// The agent list against the local server: loading and empty states, what a row says, revoking
// after a confirmation, an ended session, a lock, and a reload after a revoke that is never skipped.
#include "tests/screens/settings/SettingsPaneFixture.h"

#include "App/design/Format.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassLoadingRow.h"
#include "App/design/GlassText.h"
#include "App/screens/settings/AgentRow.h"
#include "App/screens/settings/CapsuleBadge.h"
#include "App/screens/settings/ConnectedAgentsView.h"
#include "App/screens/settings/RemoteEntriesModel.h"

#include <QThreadPool>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// Creates agents directly on the local server, opens the pane on them and counts the requests it
// makes. The lookups skip hidden widgets, so they tell what the user would see.
class AgentsPane : public SettingsPaneTest {
protected:
    // An agent of the account, made one server second after the one before, so the list's order
    // (by creation) is the order of making.
    QString agent(const QString& name, const QString& extra = {}) const {
        server.advanceClock(1);
        // The extra text is pasted into the JSON as it is, so it must begin with a comma. The name
        // is not escaped either, so a quote in it would break the body.
        return QString::fromStdString(server.createAgent(
            ("{\"email\": \"ann@example.com\", \"name\": \"" + name + "\"" + extra + "}").toStdString()));
    }

    ConnectedAgentsView* loadedPane() {
        auto* pane = show<ConnectedAgentsView>();
        // EXPECT is used because an ASSERT cannot return from a function that has a result; after
        // a timeout the pane is still handed back.
        EXPECT_TRUE(eventually([&] { return !pane->model().loading(); }));
        return pane;
    }

    QList<AgentRow*> rowsShown(const ConnectedAgentsView& pane) const {
        QList<AgentRow*> rows;
        // findChildren also returns hidden widgets, so each row is checked for being shown before
        // it counts.
        for (AgentRow* row : pane.findChildren<AgentRow*>())
            if (shows(row))
                rows.append(row);
        return rows;
    }
    QList<GlassButton*> revokeButtons(const ConnectedAgentsView& pane) const {
        QList<GlassButton*> buttons;
        for (GlassButton* button : pane.findChildren<GlassButton*>("agents.revoke"))
            if (shows(button))
                buttons.append(button);
        return buttons;
    }
    // All revoke buttons share one object name, so the agentID property tells them apart. Null
    // means that the agent has no button on view, which is how the tests check that it cannot be
    // revoked.
    GlassButton* revokeButtonOf(const ConnectedAgentsView& pane, const QString& agentID) const {
        for (GlassButton* button : revokeButtons(pane))
            if (button->property("agentID").toString() == agentID)
                return button;
        return nullptr;
    }
    // An empty string stands for no badge, as on an agent that is neither revoked nor expired.
    static QString badgeOf(const AgentRow* row) {
        auto* badge = row->findChild<CapsuleBadge*>();
        return badge ? badge->text() : QString();
    }
    static QStringList linesOf(const AgentRow* row) {
        QStringList lines;
        for (GlassText* text : row->findChildren<GlassText*>())
            lines.append(text->text());
        return lines;
    }
    qsizetype listRequests() const { return requestsTo(server, "GET", "/api/v1/agents").size(); }
    // The trailing slash is followed by the agent's id in the real request, so this counts revokes
    // of any agent.
    qsizetype revokeRequests() const { return requestsTo(server, "DELETE", "/api/v1/agents/").size(); }
    QString errorShown(const ConnectedAgentsView& pane) const { return labelText(pane, "agents.error"); }
};

} // namespace

TEST_F(AgentsPane, ShowsLoadingUntilTheFirstReplyThenTheEmptyState) {
    // Answered late: showing the window may already handle a prompt reply.
    server.scriptReply(
        R"({"method": "GET", "path": "/api/v1/agents", "delayMs": 500, "body": {"agents": []}})");
    auto* pane = show<ConnectedAgentsView>();
    auto* loading = named<GlassLoadingRow>(*pane, "agents.loading");
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->text(), "Loading agents\u2026");
    // The refresh button shows the progress and is off while a load runs, so it cannot be clicked
    // to start a second one.
    EXPECT_TRUE(named<GlassButton>(*pane, "agents.refresh")->isBusy());
    EXPECT_FALSE(named<GlassButton>(*pane, "agents.refresh")->isEnabled());
    shoot("agents-loading");

    ASSERT_TRUE(eventually([&] { return !pane->model().loading(); }));
    EXPECT_FALSE(named(*pane, "agents.loading"));
    auto* empty = named<GlassEmptyState>(*pane, "agents.empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->systemImage(), "cpu");
    EXPECT_EQ(empty->titleText()->text(), "No Agents Connected");
    EXPECT_EQ(empty->messageText()->text(),
              "An agent key lets an AI agent open only the vaults you choose for it.");
    EXPECT_TRUE(named<GlassButton>(*pane, "agents.refresh")->isEnabled());
    EXPECT_EQ(errorShown(*pane), "");
    shoot("agents-empty");
}

TEST_F(AgentsPane, RowsTellWhatEachAgentMayDoInWhichVaultsWhenUsedAndUntilWhen) {
    const Vault team = awaitTask(vault().createVault("Team"));
    // Three vault ids cover three cases: the default vault reads "My Vault", the one made above
    // reads by its name, and an unknown id reads "A vault not on this device". No permission is
    // given, and the row says "Can read".
    const QString reader =
        agent("Reader",
              R"(, "vaultIds": ["default", ")" + team.id +
                  R"(", "7d9f6e3c-0000-4000-8000-000000000000"], "lastUsedAt": "2026-01-02T03:04:05.000Z")");
    const QString expired =
        agent("Old helper", R"(, "permission": "read_write", "expiresAt": "2020-01-01T00:00:00.000Z")");
    // Both expired and revoked. The badge must say "Revoked", so revocation takes precedence over
    // the expiry date.
    const QString revoked = agent("Gone", R"(, "expiresAt": "2020-01-01T00:00:00.000Z")");
    // An empty name reads as "Unnamed agent", and a permission without its own wording, here
    // "admin", is shown as the server sent it.
    const QString later = agent("", R"(, "permission": "admin", "expiresAt": "2999-01-01T00:00:00.000Z")");
    // Done before the pane opens, so that its first load already brings the revoked state.
    awaitTask(vault().revokeAgent(revoked));

    ConnectedAgentsView* pane = loadedPane();
    const QList<AgentRow*> rows = rowsShown(*pane);
    ASSERT_EQ(rows.size(), 4);
    // Rows follow the order of making, so the fixed indexes below stand for reader, expired,
    // revoked and later.
    EXPECT_EQ(rows[0]->agent().id, reader);
    EXPECT_EQ(badgeOf(rows[0]), "");
    EXPECT_EQ(linesOf(rows[0]),
              (QStringList{"Can read · My Vault, Team, A vault not on this device",
                           "Last used " + Format::date("2026-01-02T03:04:05.000Z") + " · Never expires"}));
    EXPECT_EQ(rows[1]->agent().id, expired);
    EXPECT_EQ(badgeOf(rows[1]), "Expired");
    EXPECT_EQ(linesOf(rows[1]),
              (QStringList{"Can read and change · no vaults",
                           "Never used · Expired " + Format::day("2020-01-01T00:00:00.000Z")}));
    EXPECT_EQ(rows[2]->agent().id, revoked);
    EXPECT_EQ(badgeOf(rows[2]), "Revoked");
    EXPECT_EQ(rows[3]->agent().id, later);
    EXPECT_EQ(badgeOf(rows[3]), "");
    // Only the start is compared, which leaves the formatted expiry date out of the check.
    EXPECT_TRUE(
        rows[3]->accessibleName().startsWith("Unnamed agent, admin · no vaults, Never used · Expires "));
    for (AgentRow* row : rows)
        EXPECT_EQ(row->objectName(), "agents.row");

    // Every agent but the revoked one can be revoked, the expired one too.
    EXPECT_EQ(revokeButtons(*pane).size(), 3);
    EXPECT_FALSE(revokeButtonOf(*pane, revoked));
    ASSERT_TRUE(revokeButtonOf(*pane, expired));
    EXPECT_EQ(revokeButtonOf(*pane, expired)->text(), "Revoke Access");
    EXPECT_EQ(revokeButtonOf(*pane, expired)->systemImage(), "xmark.circle");
    EXPECT_EQ(revokeButtonOf(*pane, expired)->kind(), GlassButton::Kind::danger);
    shoot("agents");
}

TEST_F(AgentsPane, RevokingAsksFirstThenTellsByAToastAndShowsTheReloadedList) {
    const QString helper = agent("Helper");
    const QString other = agent("Other");
    ConnectedAgentsView* pane = loadedPane();

    // The click only opens the question. Nothing is sent until it is answered, as the count after
    // Cancel shows.
    revokeButtonOf(*pane, helper)->click();
    AlertDialog* box = question(*pane, "agents.revokeQuestion");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->windowModality() == Qt::WindowModal);
    EXPECT_EQ(box->title(), "Revoke \u201CHelper\u201D?");
    EXPECT_EQ(box->message(), "The agent is signed out and its key stops working. This cannot be undone; "
                              "to connect it again, make a new key in the web vault.");
    shoot(*box, "agents-revoke-question");
    answer(box, "Cancel");
    EXPECT_EQ(revokeRequests(), 0);
    // After Cancel the button must work again, since the next step clicks it a second time.
    EXPECT_TRUE(revokeButtonOf(*pane, helper)->isEnabled());

    revokeButtonOf(*pane, helper)->click();
    answer(question(*pane, "agents.revokeQuestion"), "Revoke Access");
    // While it runs every revoke button is off and only Helper's shows the progress.
    EXPECT_TRUE(revokeButtonOf(*pane, helper)->isBusy());
    EXPECT_FALSE(revokeButtonOf(*pane, other)->isBusy());
    for (GlassButton* button : revokeButtons(*pane))
        EXPECT_FALSE(button->isEnabled());
    // The list is checked straight after this wait, so the revoke has to count as running until
    // the reloaded list is in place.
    ASSERT_TRUE(eventually([&] { return !pane->model().isRevoking(helper); }));
    EXPECT_EQ(toastText(), "Access revoked");
    EXPECT_EQ(app->toasts().toast()->systemImage, "xmark.circle.fill");
    EXPECT_EQ(requestsTo(server, "DELETE", "/api/v1/agents/")[0]["path"].toString(),
              "/api/v1/agents/" + helper);
    // Helper was made first and so stays in row 0. A revoked agent keeps its row and loses only
    // its button.
    EXPECT_EQ(badgeOf(rowsShown(*pane)[0]), "Revoked");
    EXPECT_FALSE(revokeButtonOf(*pane, helper));
    EXPECT_TRUE(revokeButtonOf(*pane, other)->isEnabled());
}

TEST_F(AgentsPane, AFailedRevokeKeepsTheListAndItsButton) {
    const QString helper = agent("Helper");
    ConnectedAgentsView* pane = loadedPane();
    // Makes the server answer a revoke under this path with status 500, whichever agent it names.
    server.scriptReply(R"({"method": "DELETE", "pathPrefix": "/api/v1/agents/", "status": 500})");
    // Taken after the first load, so an equal count later proves that a failed revoke does not
    // reload the list.
    const qsizetype lists = listRequests();
    revokeButtonOf(*pane, helper)->click();
    answer(question(*pane, "agents.revokeQuestion"), "Revoke Access");
    ASSERT_TRUE(eventually([&] { return !pane->model().isRevoking(helper); }));
    EXPECT_EQ(errorShown(*pane), "The request was refused.");
    EXPECT_EQ(listRequests(), lists);
    EXPECT_EQ(rowsShown(*pane).size(), 1);
    EXPECT_TRUE(revokeButtonOf(*pane, helper)->isEnabled());
    shoot("agents-error");
}

TEST_F(AgentsPane, AnEndedSessionShowsItsMessageInsteadOfLoadingForever) {
    // Unlocked from a cache that kept no session: every server call answers that the session ended.
    app.reset();
    // The old app is gone by now, so the new one starts from this cache alone. It is built from
    // just the server address and the account, which leaves it without a session.
    storage->save(CachedVault(url.toString(), account));
    app = makeApp();
    unlockApp();
    // Guards the setup: with a working session the checks below would test an ordinary load.
    ASSERT_TRUE(vault().needsSignIn());

    ConnectedAgentsView* pane = loadedPane();
    // The wait in loadedPane has ended by now, so the failed load has cleared the loading state
    // and left its message in place of rows.
    EXPECT_EQ(errorShown(*pane), "Your session ended. Sign in again to sync.");
    EXPECT_FALSE(named(*pane, "agents.loading"));
    EXPECT_TRUE(rowsShown(*pane).isEmpty());
    shoot("agents-session-ended");
    auto* refresh = named<GlassButton>(*pane, "agents.refresh");
    ASSERT_TRUE(refresh->isEnabled());
    // A retry fails in the same way. It must end as well, with the message shown again and the
    // pane not stuck in loading.
    refresh->click();
    ASSERT_TRUE(eventually([&] { return !pane->model().loading(); }));
    EXPECT_EQ(errorShown(*pane), "Your session ended. Sign in again to sync.");
}

TEST_F(AgentsPane, ALockedVaultShowsNoAgentsAndClosesTheQuestion) {
    const QString helper = agent("Helper");
    ConnectedAgentsView* pane = loadedPane();
    revokeButtonOf(*pane, helper)->click();
    ASSERT_TRUE(question(*pane, "agents.revokeQuestion"));

    // Locks while the question is still open. The dialog must close unanswered, and the request
    // count at the end shows that closing it did not revoke the agent.
    app->lock();
    EXPECT_FALSE(question(*pane, "agents.revokeQuestion"));
    EXPECT_TRUE(labelShown(*pane, "Unlock the vault to see connected agents.", "lock.fill"));
    EXPECT_TRUE(rowsShown(*pane).isEmpty());
    EXPECT_FALSE(named<GlassButton>(*pane, "agents.refresh")->isEnabled());
    EXPECT_EQ(revokeRequests(), 0);
}

TEST_F(AgentsPane, TheReloadAfterARevokeIsNeverSkippedAndALateOlderReplyIsDropped) {
    const QString helper = agent("Helper");
    ConnectedAgentsView* pane = loadedPane();
    // Counts from here, after the pane's first load: the refresh makes it one more, the reload
    // after the revoke two more.
    const qsizetype before = listRequests();
    server.scriptReply(R"({"method": "GET", "path": "/api/v1/agents", "delayMs": 400, "body": {"agents": [
        {"id": ")" + helper.toStdString() +
                       R"(", "name": "Helper", "permission": "read", "vaultIds": [],
         "createdAt": "2025-01-01T00:00:00.000Z", "revoked": false}]}})");
    named<GlassButton>(*pane, "agents.refresh")->click(); // answered late, from before the revoke
    // Waits until the refresh has reached the server, so that it takes the scripted late reply.
    // Otherwise the reload after the revoke might get it instead.
    ASSERT_TRUE(eventually([&] { return listRequests() == before + 1; }));

    revokeButtonOf(*pane, helper)->click();
    answer(question(*pane, "agents.revokeQuestion"), "Revoke Access");
    ASSERT_TRUE(eventually([&] { return !pane->model().isRevoking(helper); }));
    EXPECT_EQ(listRequests(), before + 2); // reloaded although a load was running
    // An idle thread pool means that the late reply has arrived, and processEvents then runs the
    // handlers still queued. Without both, the checks could pass before the old reply had its
    // chance to do harm.
    ASSERT_TRUE(eventually([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane->model().loading());
    ASSERT_EQ(rowsShown(*pane).size(), 1);
    // The late reply says "revoked": false, so a missing badge here would mean that it had
    // replaced the newer list.
    EXPECT_EQ(badgeOf(rowsShown(*pane)[0]), "Revoked");
}
