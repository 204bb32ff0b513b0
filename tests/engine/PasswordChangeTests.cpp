/*
 * Changes the master password through a VaultClient and checks the result in three places: the
 * request bodies the server logged, the account in memory and the account in storage. The fixture
 * supplies the account, its keys, the storage and the server, and the engines are unlocked with
 * the old password first. Some tests disturb the change, with bad input, a lock before or after
 * the request goes out, or a lost answer, and then check which account is kept. The last one puts
 * unanswered changes into the stored cache to see which of them a sync adopts.
 */
#include "AccountFixture.h"
#include "LostReplies.h"

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

const QString changePath = QStringLiteral("/api/v1/accounts/change-password");
const QString newPassword = QStringLiteral("a new master password");

class PasswordChangeTest : public AccountFixture {};

QByteArray decoded(const QJsonValue& text) {
    return Base64URL::decode(text.toString());
}

} // namespace

TEST_F(PasswordChangeTest, TheNewPasswordSignsInAndUnlocksWhileOtherDevicesAreSignedOut) {
    insertItem(loginItem("Mail"));
    auto first = unlockedEngine(storage);
    // Turned on before the change, so that the biometric unlock further down relies on what was
    // stored under the old password.
    first->enableBiometricUnlock();
    auto second = unlockedEngine(secondDeviceStorage());
    server.clearRequestLog();
    SignalCounter accountChanges(first.get(), &VaultClient::accountChanged);

    awaitTask(first->changePassword(keys.password, newPassword));

    // Only derived keys travel: the current one, and the new one with its fresh salt and settings.
    const QList<QJsonObject> sent = bodiesSentTo(changePath);
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject body = sent[0];
    EXPECT_EQ(decoded(body["currentAuthKey"]), keys.authKey.view().toByteArray());
    EXPECT_EQ(decoded(body["newAuthKey"]).size(), 32);
    EXPECT_NE(decoded(body["newAuthKey"]), keys.authKey.view().toByteArray());
    EXPECT_EQ(decoded(body["newSalt"]).size(), 16);
    EXPECT_NE(decoded(body["newSalt"]), keys.salt);
    EXPECT_EQ(body["newKdf"].toObject(),
              (QJsonObject{{"alg", "argon2id13"}, {"opslimit", 3}, {"memlimit", 67108864}}));
    EXPECT_FALSE(body.contains("currentPassword") || body.contains("newPassword"));

    // The device takes the new salt and sealed key into its account and its stored cache.
    ASSERT_TRUE(first->account());
    EXPECT_EQ(first->account()->salt, body["newSalt"].toString());
    EXPECT_EQ(first->account()->protectedVaultKey, body["newProtectedVaultKey"].toString());
    EXPECT_EQ(accountChanges.count, 1);
    EXPECT_EQ(storage->load()->account, *first->account());

    // This device keeps its session; the new password unlocks it, the old no longer does, and the
    // unchanged vault key still unlocks it with biometrics.
    EXPECT_EQ(awaitTask(first->sync()).changed, 0);
    first->lock();
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(first->unlock(keys.password)); }), Code::wrongPassword);
    awaitTask(first->unlock(newPassword));
    EXPECT_EQ(first->items().size(), 1);
    first->lock();
    awaitTask(first->unlockWithBiometrics("Unlock"));
    EXPECT_EQ(first->state(), VaultClient::State::unlocked);

    // The server ended the other device's session: its next request signs it out.
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(second->sync()); }), Code::sessionEnded);
    EXPECT_EQ(second->state(), VaultClient::State::loggedOut);
    EXPECT_TRUE(second->signedOutMessage());
    // A sign-in with the old password is refused as an APIError, whereas an unlock or a password
    // change with it fails as VaultError wrongPassword.
    EXPECT_THROW(awaitTask(second->login(email, keys.password)), APIError);
    awaitTask(second->login(email, newPassword));
    EXPECT_EQ(second->items().size(), 1);

    // A new device signs in with the new password only.
    EXPECT_EQ(signedInDevice(newPassword)->items().size(), 1);
}

TEST_F(PasswordChangeTest, ASecondChangeProvesTheFirstsPasswordAndGetsItsOwnSalt) {
    auto vault = unlockedEngine(storage);
    awaitTask(vault->changePassword(keys.password, newPassword));
    // The password to prove is now the one set by the first change. The refused attempt sends no
    // request, which is why two bodies are counted below and not three.
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->changePassword(keys.password, "third")); }),
              Code::wrongPassword);
    awaitTask(vault->changePassword(newPassword, "third"));

    const QList<QJsonObject> sent = bodiesSentTo(changePath);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_NE(sent[0]["newSalt"], sent[1]["newSalt"]);
    // The same password with the same salt and settings derives the same key. Equality here shows
    // that the second change worked from the salt the first one stored, not from the original
    // salt.
    EXPECT_EQ(sent[1]["currentAuthKey"], sent[0]["newAuthKey"]);
    EXPECT_EQ(storage->load()->account.salt, sent[1]["newSalt"].toString());
    vault->lock();
    awaitTask(vault->unlock("third"));
    EXPECT_EQ(signedInDevice("third")->state(), VaultClient::State::unlocked);
}

TEST_F(PasswordChangeTest, StrongerHashSettingsOfTheAccountAreKept) {
    // An account made elsewhere with more passes and memory than this client's defaults.
    const KdfParams strong{"argon2id13", 4, 268435456};
    const QByteArray salt(16, 'b');
    // The account is put together by hand: the password, salt and settings give the master key,
    // and that gives two subkeys, authKey for signing in and kek for sealing the vault key.
    const SecretBytes master = VaultCrypto::deriveMasterKey(keys.password, salt, strong);
    const VaultCrypto::Subkeys sub = VaultCrypto::deriveSubkeys(master);
    email = "bob@example.com";
    // The server receives the auth key, salt, settings and sealed vault key, but neither the
    // password nor the kek. That is enough for signedInDevice to get in with keys.password.
    awaitTask(api().registerAccount(email, Base64URL::encode(sub.authKey.view()), Base64URL::encode(salt),
                                    strong, VaultCrypto::seal(sub.kek, keys.vaultKey.view(), AD::vaultKey)));
    auto vault = signedInDevice(keys.password);
    server.clearRequestLog();

    awaitTask(vault->changePassword(keys.password, newPassword));

    const QList<QJsonObject> sent = bodiesSentTo(changePath);
    ASSERT_EQ(sent.size(), 1);
    // The first test shows what an ordinary account sends, 3 passes and 67108864 bytes. Falling
    // back to those here would make the account's hash weaker just because its password changed.
    EXPECT_EQ(sent[0]["newKdf"].toObject(),
              (QJsonObject{{"alg", "argon2id13"}, {"opslimit", 4}, {"memlimit", 268435456}}));
    EXPECT_EQ(vault->account()->kdf, strong);
}

TEST_F(PasswordChangeTest, PasswordsAreCheckedOnTheDeviceBeforeAnythingIsSent) {
    auto vault = unlockedEngine(storage);
    const CachedVault before = *storage->load();
    server.clearRequestLog();
    // The rows fix the order of the checks. With "not it" and an empty new password both faults
    // are present, and emptyPassword must win; wrongPassword appears only once both fields are
    // filled.
    struct Case {
        const char* name;
        QString current;
        QString next;
        Code expected;
    } cases[] = {
        {"empty new password before a wrong current one", "not it", "", Code::emptyPassword},
        {"empty new password before an empty current one", "", "", Code::emptyPassword},
        {"empty current password", "", newPassword, Code::emptyPassword},
        {"wrong current password", "not it", newPassword, Code::wrongPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->changePassword(c.current, c.next)); }),
                  c.expected);
    }
    EXPECT_TRUE(bodiesSentTo(changePath).isEmpty());
    // The whole cache is compared, not just the account, so a refused change may not leave an
    // entry among the unanswered password changes either.
    EXPECT_EQ(*storage->load(), before);
    EXPECT_EQ(vault->state(), VaultClient::State::unlocked);
}

TEST_F(PasswordChangeTest, ALockBeforeTheRequestStopsTheChange) {
    auto vault = unlockedEngine(storage);
    server.clearRequestLog();
    // A QCoro::Task starts running when it is called, so the change is already in progress here
    // and the lock on the next line falls in the middle of it.
    QCoro::Task<> change = vault->changePassword(keys.password, newPassword);
    vault->lock(); // while the password is being proved
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(change)); }), Code::locked);
    EXPECT_TRUE(bodiesSentTo(changePath).isEmpty());
    EXPECT_EQ(storage->load()->account, account);
}

TEST_F(PasswordChangeTest, AnAcceptedChangeIsKeptWhenTheVaultLocksMeanwhile) {
    auto vault = unlockedEngine(storage);
    server.clearRequestLog();
    // The delay of 300 ms keeps the answer back long enough for the lock to happen between the
    // request and its reply.
    server.scriptReply(R"({"path": "/api/v1/accounts/change-password", "delayMs": 300, "body": {}})");

    QCoro::Task<> change = vault->changePassword(keys.password, newPassword);
    // Waits until the server has logged the request. Locking any earlier would be the case of the
    // test above, where the change stops with Code::locked and nothing is sent.
    runUntil([&] { return !bodiesSentTo(changePath).isEmpty(); });
    vault->lock();
    awaitTask(std::move(change)); // the server has the new password: that is a success

    const QJsonObject sent = bodiesSentTo(changePath)[0];
    const Account saved = storage->load()->account;
    EXPECT_EQ(saved.salt, sent["newSalt"].toString());
    EXPECT_EQ(saved.protectedVaultKey, sent["newProtectedVaultKey"].toString());
    // The account in memory is updated although the vault is locked, so the unlocks below are
    // judged by the new salt and sealed key without a restart.
    EXPECT_EQ(vault->account(), saved);
    EXPECT_EQ(vault->state(), VaultClient::State::locked);
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->unlock(keys.password)); }), Code::wrongPassword);
    awaitTask(vault->unlock(newPassword));
    EXPECT_EQ(vault->state(), VaultClient::State::unlocked);
}

TEST_F(PasswordChangeTest, AChangeTheServerStoredWhoseAnswerWasLostTakesHoldWithTheNextSync) {
    insertItem(loginItem("Mail"));
    auto vault = unlockedEngine(storage);
    // The server stores the change and then drops the connection, so the client cannot tell
    // whether its request took effect.
    loseReplies(server, "POST", changePath, "commitThenHangUp");
    const std::string outcome =
        outcomeOf([&] { awaitTask(vault->changePassword(keys.password, newPassword)); });
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(outcome.rfind("APIError network:", 0), 0) << outcome;
    server.clearScripts();
    EXPECT_EQ(storage->load()->account, account); // nothing heard: the old password is the one known here

    // The program quits and starts again: the old password still opens the cache, and the sync after
    // the unlock finds the change in the server's account.
    vault = engine();
    // A new engine has only the storage to go by, so the sync can recognise the change only
    // because it was recorded there as unanswered.
    awaitTask(vault->unlock(keys.password));
    awaitTask(vault->sync());
    const QJsonObject sent = bodiesSentTo(changePath)[0];
    ASSERT_TRUE(vault->account());
    EXPECT_EQ(vault->account()->salt, sent["newSalt"].toString());
    EXPECT_EQ(vault->account()->protectedVaultKey, sent["newProtectedVaultKey"].toString());
    EXPECT_EQ(storage->load()->account, *vault->account());
    EXPECT_TRUE(storage->load()->unansweredPasswordChanges.isEmpty());
    EXPECT_EQ(vault->notice(), "The server took your master password change, though its answer was lost: "
                               "from now on this device unlocks with the new master password.");

    vault->lock();
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->unlock(keys.password)); }), Code::wrongPassword);
    awaitTask(vault->unlock(newPassword));
    EXPECT_EQ(vault->items().size(), 1);
}

TEST_F(PasswordChangeTest, TheSyncTakesOnlyPasswordSettingsThisDeviceSentAndASignInAccepts) {
    Account sentHere = account;
    sentHere.salt = Base64URL::encode(QByteArray(16, 'n'));
    sentHere.kdf = {"argon2id13", 4, 67108864};
    sentHere.protectedVaultKey = "v1.SENT";
    // Differs from sentHere in opslimit alone, 2 instead of 4, so a different outcome can only
    // come from the strength of the settings.
    Account weak = sentHere;
    weak.kdf.opslimit = 2;
    // In the first row the matching change stands second in the list, so the sync has to look past
    // the first entry. In the last row the change was sent from here and is still refused.
    struct Case {
        const char* name;
        Account onServer;
        QList<Account> sent; // the changes this device sent and heard no answer to
        bool taken;
    } cases[] = {
        {"a change this device sent", sentHere, {weak, sentHere}, true},
        {"settings and a sealed key this device never sent", sentHere, {}, false},
        {"a change sent with settings weaker than a sign-in accepts", weak, {weak}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Account and list are set afresh for each row, since a row that is taken leaves the
        // server's account in the storage. They are saved before the engine starts, because it
        // begins from the stored cache.
        CachedVault cache = *storage->load();
        cache.account = account;
        cache.unansweredPasswordChanges = c.sent;
        storage->save(cache);
        auto vault = engine();
        unlock(*vault);
        const QByteArray body = "{\"account\":" + c.onServer.toJSON().serialized() + "}";
        server.scriptReply("{\"path\": \"/api/v1/accounts/me\", \"body\": " + body.toStdString() + "}");
        awaitTask(vault->sync());
        EXPECT_EQ(vault->account(), c.taken ? c.onServer : account);
        EXPECT_EQ(storage->load()->account, *vault->account());
        // Adopting one change empties the whole list, the weak entry of the first row included.
        // When nothing is adopted, the list stays as it was.
        EXPECT_EQ(storage->load()->unansweredPasswordChanges, c.taken ? QList<Account>() : c.sent);
    }
}
