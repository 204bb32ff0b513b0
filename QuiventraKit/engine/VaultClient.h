#pragma once

#include "QuiventraKit/api/Account.h"
#include "QuiventraKit/api/AgentSummary.h"
#include "QuiventraKit/api/Device.h"
#include "QuiventraKit/api/RequestCancellation.h"
#include "QuiventraKit/api/SignupPolicy.h"
#include "QuiventraKit/api/SyncResponse.h"
#include "QuiventraKit/api/TwoFactorSetup.h"
#include "QuiventraKit/crypto/SecretBytes.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/RequestBackoff.h"
#include "QuiventraKit/engine/VaultConfiguration.h"
#include "QuiventraKit/engine/VaultLimits.h"
#include "QuiventraKit/engine/account/PendingVerification.h"
#include "QuiventraKit/engine/account/RegisterResult.h"
#include "QuiventraKit/engine/cache/CacheWriter.h"
#include "QuiventraKit/engine/cache/CachedVault.h"
#include "QuiventraKit/engine/items/OrderedItems.h"
#include "QuiventraKit/engine/items/VaultItemList.h"
#include "QuiventraKit/engine/sync/SyncPaging.h"
#include "QuiventraKit/engine/sync/SyncResult.h"
#include "QuiventraKit/engine/unlock/SealedItems.h"
#include "QuiventraKit/engine/writes/SaveOutcome.h"
#include "QuiventraKit/engine/writes/UnansweredUploads.h"
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultFolder.h"
#include "QuiventraKit/model/VaultID.h"
#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/security/BiometricAvailability.h"
#include "QuiventraKit/security/TimerSource.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quiventra {

class APIClient;
class APIError;
class PreparedSave;
struct ServerCopy;
template <typename T> struct Attempt;

// The vault engine: the one owner of the session token, the account and vault keys, the cached
// snapshot and the decrypted model. Lives on the GUI thread; every property notifies only when its
// value really changes (notice and recoveryCodesRemaining notify on every assignment).
//
// Spread by concern over VaultClient.cpp and one VaultClient<Concern>.cpp per group of operations,
// in a folder per concern (sync/VaultClientSync.cpp, writes/VaultClientItemSave.cpp,
// unlock/VaultClientUnlock.cpp, ...).
class VaultClient : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(std::optional<Account> account READ account NOTIFY accountChanged)
    Q_PROPERTY(quiventra::VaultItemList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(QList<VaultFolder> folders READ folders NOTIFY foldersChanged)
    Q_PROPERTY(QList<Vault> vaults READ vaults NOTIFY vaultsChanged)
    Q_PROPERTY(int unreadableCount READ unreadableCount NOTIFY unreadableCountChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(std::optional<QDateTime> lastSyncAt READ lastSyncAt NOTIFY lastSyncAtChanged)
    Q_PROPERTY(bool needsSignIn READ needsSignIn NOTIFY needsSignInChanged)
    Q_PROPERTY(std::optional<QString> signedOutMessage READ signedOutMessage NOTIFY signedOutMessageChanged)
    Q_PROPERTY(QStringList suspiciousItemIDs READ suspiciousItemIDs NOTIFY suspiciousItemIDsChanged)
    Q_PROPERTY(
        bool isBiometricUnlockEnabled READ isBiometricUnlockEnabled NOTIFY isBiometricUnlockEnabledChanged)
    Q_PROPERTY(quiventra::BiometricAvailability biometricAvailability READ biometricAvailability NOTIFY
                   biometricAvailabilityChanged)
    Q_PROPERTY(bool canOfferBiometricUnlock READ canOfferBiometricUnlock NOTIFY biometricAvailabilityChanged)
    Q_PROPERTY(std::optional<int> recoveryCodesRemaining READ recoveryCodesRemaining WRITE
                   setRecoveryCodesRemaining NOTIFY recoveryCodesRemainingChanged)
    Q_PROPERTY(std::optional<QString> notice READ notice WRITE setNotice NOTIFY noticeChanged)
    Q_PROPERTY(QUrl serverURL READ serverURL NOTIFY serverURLChanged)
    Q_PROPERTY(std::optional<PendingVerification> pendingVerification READ pendingVerification NOTIFY
                   pendingVerificationChanged)
    Q_PROPERTY(
        std::optional<SignupPolicy> signupPolicyCache READ signupPolicyCache NOTIFY signupPolicyCacheChanged)
    Q_PROPERTY(bool isWaitingForKeychain READ isWaitingForKeychain NOTIFY isWaitingForKeychainChanged)
    Q_PROPERTY(QList<HeldWrite> unsavedHeldWrites READ unsavedHeldWrites NOTIFY unsavedHeldWritesChanged)

public:
    enum class State { loggedOut, locked, unlocked };
    Q_ENUM(State)

    using Configuration = VaultConfiguration;
    using Clock = std::function<QDateTime()>;

    using SyncLimits = SyncPaging::Limits;

    // The sources of "now": `clock` stamps saved items; `wallClock` times the backoff, the e-mail
    // confirmation and the sync stamp. Both are the current date unless a test replaces them.
    // `timers` time the saves tried again (unsavedHeldWrites); none: TimerSource::shared().
    struct Clocks {
        Clock clock = &QDateTime::currentDateTimeUtc;
        Clock wallClock = &QDateTime::currentDateTimeUtc;
        TimerSource* timers = nullptr;
    };

    static constexpr qint64 maxRowBytes = VaultLimits::maxRowBytes;
    static constexpr int maxPasswordHistory = VaultLimits::maxPasswordHistory;
    static constexpr int recoveryCodeWarningThreshold = VaultLimits::recoveryCodeWarningThreshold;
    static constexpr bool allowsInsecureLANServers = VaultLimits::allowsInsecureLANServers;
    static constexpr int maxInviteCodeLength = VaultLimits::maxInviteCodeLength;
    // How long after a save the store refused it is tried again while a held write lives in memory
    // only.
    static constexpr std::chrono::seconds saveRetryInterval{15};

    // The build's default server (QUIVENTRA_PRODUCTION_SERVER_URL).
    static const QUrl& productionServerURL();
    static const QUrl& developmentServerURL(); // http://localhost:8686
    static const QUrl& defaultServerURL();     // productionServerURL()

    // Builds the engine and restores it from the stored snapshot: locked when one loads, else logged out.
    explicit VaultClient(Configuration configuration, QObject* parent = nullptr);
    VaultClient(Configuration configuration, Clocks clocks, QObject* parent = nullptr);
    ~VaultClient() override;

    State state() const { return m_state; }
    const std::optional<Account>& account() const { return m_account; }
    // Shared entries: holding a copy costs no copy of any item.
    const VaultItemList& items() const { return m_items.list(); }
    const QList<VaultFolder>& folders() const { return m_folders; }
    const QList<Vault>& vaults() const { return m_vaults; }
    int unreadableCount() const { return m_unreadableCount; }
    bool isSyncing() const { return m_isSyncing; }
    const std::optional<QDateTime>& lastSyncAt() const { return m_lastSyncAt; }
    bool needsSignIn() const { return m_needsSignIn; }
    const std::optional<QString>& signedOutMessage() const { return m_signedOutMessage; }
    const QStringList& suspiciousItemIDs() const { return m_suspiciousItemIDs; }
    bool isBiometricUnlockEnabled() const { return m_isBiometricUnlockEnabled; }
    const std::optional<int>& recoveryCodesRemaining() const { return m_recoveryCodesRemaining; }
    const std::optional<QString>& notice() const { return m_notice; }
    const QUrl& serverURL() const { return m_serverURL; }
    const std::optional<PendingVerification>& pendingVerification() const { return m_pendingVerification; }
    const std::optional<SignupPolicy>& signupPolicyCache() const { return m_signupPolicyCache; }
    // The configuration's keychain is asking the user (to unlock or create the keyring) and holds a
    // call of its stores until the user answers.
    bool isWaitingForKeychain() const { return m_isWaitingForKeychain; }
    // The held writes (HeldWrite) that live in memory only, oldest first: the store refused the
    // save that was to keep them (a full or read-only disk). While there is one, the save is tried
    // again every saveRetryInterval as well as with every save, and the notice tells of each at
    // once (and goes once they are saved). Ending the engine before one is saved or sent loses it.
    const QList<HeldWrite>& unsavedHeldWrites() const { return m_unsavedHeldWrites; }
    // The notice's text for them, naming what each changes as far as the engine can read it (not
    // while locked); empty when there is none.
    QString unsavedHeldWritesText() const;

    // The application clears these after showing them; every assignment notifies.
    void setNotice(std::optional<QString> notice);
    void setRecoveryCodesRemaining(std::optional<int> count);

    const Configuration& configuration() const { return m_configuration; }
    const SyncLimits& syncLimits() const { return m_syncLimits; }

    // Switches to another server while signed out: VaultError::notLoggedIn or ::invalidServerURL.
    // A pending e-mail confirmation is dropped and its token signed out on the old server.
    void setServerURL(const QUrl& url);

    // Unlocked to locked: keys, token and decrypted model leave memory; everything needed to unlock
    // again stays. Does nothing in any other state.
    void lock();
    // Any state to logged out: local data is cleared first, then the session (and a pending
    // confirmation's token) is signed out on the server. Never throws; offline it only locks.
    QCoro::Task<> logout();

    // Unlocking, syncing and the biometric unlock settings.
    // Locked to unlocked with the master password: notLoggedIn, emptyPassword, wrongPassword, or the
    // key derivation's CryptoError.
    QCoro::Task<> unlock(QString password);
    // Locked to unlocked with the key of the biometric store: notLoggedIn, or the store's
    // BiometricKeyError; a key that does not open the cache is removed and reported as notFound.
    QCoro::Task<> unlockWithBiometrics(QString reason);
    // Brings the cache up to date with the server and saves it; returns at once while one runs.
    QCoro::Task<SyncResult> sync();
    // What the biometric store last reported, asked on the thread pool (the store may ask the system
    // over D-Bus): when the engine is built and at every refreshBiometricState(). Unavailable until the
    // first answer; biometricAvailabilityChanged tells of a change. Reading it never blocks.
    const BiometricAvailability& biometricAvailability() const { return m_biometricAvailability; }
    // Available, and the store can keep keys on this machine (asked along with the availability).
    bool canOfferBiometricUnlock() const;
    // Whether the store holds a key for the account (isBiometricUnlockEnabled), then a refresh of the
    // availability in the background.
    void refreshBiometricState();
    // Asks the store again; returns once the answer is stored. An answer that arrives after a newer
    // one is dropped.
    QCoro::Task<> refreshBiometricAvailability();
    // VaultError::offlineOnly, VaultError::locked, or the store's BiometricKeyError.
    void enableBiometricUnlock();
    void disableBiometricUnlock();
    // The list orders: names by the user's locale ignoring case, equal names by id.
    static bool itemOrder(const VaultItem& a, const VaultItem& b);
    static bool vaultOrder(const Vault& a, const Vault& b);
    static bool folderOrder(const VaultFolder& a, const VaultFolder& b);

signals:
    void stateChanged();
    void accountChanged();

    // Row-level changes of `items`, for a list model (QAbstractListModel) to follow one to one. When
    // the first of them is emitted, `items` already holds the whole change; the model applies them in
    // the order they come, one row each, and `itemsChanged` follows once after the last. A model that
    // keeps its own copy of the list (a VaultItemList: pointers only) applies each to that copy:
    // - itemInserted: beginInsertRows(row, row), insert items().entryAt(row), endInsertRows(). `row`
    //   is the item's position in `items` as it now stands.
    // - itemRemoved: beginRemoveRows(row, row), remove, endRemoveRows(). `row` is the position in
    //   the copy as the earlier signals of the same change left it (before this removal).
    // - itemChanged: replace the entry at `row` with items().entryAt(row), then dataChanged(row).
    //   Same id and same place, new content.
    // An item whose place changes comes as a removal and an insertion of the same id.
    // Storing, deleting and taking over an item, and writes that rebuild few rows, use these.
    void itemInserted(int row, const QString& id);
    void itemRemoved(int row, const QString& id);
    void itemChanged(int row, const QString& id);
    // The whole list was replaced (unlock, sync, lock, logout, or a change of many rows): no row
    // signal for it; beginResetModel(), copy items(), endResetModel(). `itemsChanged` follows.
    void itemsReset();
    // After every change of `items`, row-level or whole; not emitted when nothing changed.
    void itemsChanged();
    void foldersChanged();
    void vaultsChanged();
    void unreadableCountChanged();
    void isSyncingChanged();
    void lastSyncAtChanged();
    void needsSignInChanged();
    void signedOutMessageChanged();
    void suspiciousItemIDsChanged();
    void isBiometricUnlockEnabledChanged();
    void biometricAvailabilityChanged();
    void recoveryCodesRemainingChanged();
    void noticeChanged();
    void serverURLChanged();
    void pendingVerificationChanged();
    void signupPolicyCacheChanged();
    void isWaitingForKeychainChanged();
    void unsavedHeldWritesChanged();

private:
    friend struct VaultClientTestAccess; // lets the kit's tests drive the private request wrapper

    // The token and keys of an e-mail confirmation waiting for its code; zeroed when dropped.
    struct VerificationSession {
        QString token;
        QString email;
        SecretBytes authKey;
        SecretBytes kek;
        QString expectedKdfAlg;
        qint64 expectedOpslimit = 0;
        qint64 expectedMemlimit = 0;
        QString expectedSalt;
        QDateTime expiresAt;
    };

    // The checked session an operation on the signed-in vault runs under. It holds no key: an
    // operation takes the engine's keys (key()) where it uses them, before it waits or, after a
    // wait, once requireCurrent() passed, so that no key outlives a lock in a waiting operation.
    struct ActiveSession {
        QString token;
        qint64 generation = 0;
    };

    // Logged out: notLoggedIn; not unlocked or no vault key: locked; offline: offlineOnly; no token:
    // sessionEnded. Checked in that order.
    ActiveSession requireSession() const;
    // A client for the server in use, with the standard reply limits; made afresh for each call.
    APIClient serverClient() const;
    // The same, for a request of the unlocked session whose outcome the lock may drop: the wipe of
    // memory ends its wait at once (RequestCancellation), and the operation fails with locked.
    APIClient sessionClient() const;
    // The key of a vault: the account vault key for "default", else the vault's own key.
    const SecretBytes* key(const QString& vaultID) const;
    // key(), or VaultError::unknownVault where this device holds no key of that vault.
    const SecretBytes& vaultKey(const QString& vaultID) const;
    // Runs one server request under the session: respects and notes the scope's backoff, turns a
    // 401 "unauthorized" into a local sign-out (unless a wipe happened meanwhile) and sessionEnded,
    // and "invalid_password" into wrongPassword. Other failures pass unchanged.
    template <typename T, typename Body> QCoro::Task<T> authorized(RequestScope scope, Body body);
    [[noreturn]] void failAuthorized(const APIError& error, RequestScope scope, qint64 generation);
    // Runs one server request without a session (sign-up, sign-in): respects the scope's backoff
    // first, and a failure notes it before it passes unchanged.
    template <typename T, typename Body> QCoro::Task<T> throttled(RequestScope scope, Body body);
    void respectBackoff(RequestScope scope);
    void noteBackoff(const APIError& error, RequestScope scope);

    // Stores the value; notifies through `changed` only when it differs from the stored one.
    template <typename T, typename U> void assign(T& field, U&& value, void (VaultClient::*changed)()) {
        const bool same = field == value;
        field = std::forward<U>(value);
        if (!same)
            emit(this->*changed)();
    }

    // Starts locked from the stored snapshot's head, and reads its rows on a worker meanwhile.
    void restoreFromStorage();
    // Takes the snapshot as the locked cache: account, server address, last sync and biometric flag.
    void restore(CachedVault snapshot);
    // Takes the rows of the full read once it is done (nothing to do otherwise). A snapshot that
    // turned out unreadable, or gone, counts as none, as at start: the engine is logged out.
    void adoptFullRead();
    // Waits for the full read without blocking, then adopts it; unlock runs this first.
    QCoro::Task<> awaitFullRead();
    // Waits for the full read, blocking, and drops what it read (logout, the engine's end).
    void abandonFullRead();
    // A snapshot whose rows did not read: back to logged out on the configured server.
    void forgetUnreadableCache();
    // Raises the generation and drops keys, token and the decrypted model; cache and account stay.
    void wipeMemory();
    void wipeVaultKeys();
    // The local half of a logout; offline it only wipes memory. Never throws.
    void clearLocalData();
    void forgetSessionToken();
    // Drops a pending e-mail confirmation (its keys zeroed) and returns its token.
    std::optional<QString> takeVerification();

    // Unlocking, decrypting the cache, sync paging and merging. Takes the key opened since the
    // generation was read, and the item rows made ready meanwhile; waits for the token store when
    // the sealed session gives no token.
    QCoro::Task<> finishUnlock(SecretBytes key, qint64 generation, SealedItems sealed);
    // How a rebuild of the item list reaches observers: one reset (unlock, sync), or row by row
    // (the engine's own writes, which change few rows; many changed rows still come as a reset).
    enum class ItemChanges { reset, rows };
    static constexpr qsizetype maxRowSignals = 64;
    // Rebuilds vault keys, vaults, items and folders from the cache, with its item rows from
    // `sealed` when they were made ready before; never fails.
    void decryptAll(ItemChanges changes, SealedItems sealed = SealedItems());
    // Replaces the item list in list order, with its index when made beforehand
    // (OrderedItems::replace), and tells observers as asked.
    void publishItems(VaultItemList items, ItemChanges changes,
                      OrderedItems::Index index = OrderedItems::Index());
    // Emits the row signals, then itemsChanged when there was any.
    void emitRowChanges(const OrderedItems::RowChanges& changes);
    QCoro::Task<SyncResponse> fetchPages(const ActiveSession& session, qint64 since);
    // After a download whose revision lies below one the server showed before: takes the server's
    // complete download, sends back what it lost and this device kept, shows the server's copy of
    // everything else, and says so in the notice. The number of rows changed here.
    QCoro::Task<qint64> recoverFromRestoredServer(const ActiveSession& session);
    // Records a revision a reply of the session gave (RestoredServer::noteRevision).
    void noteRevision(qint64 revision);
    // Merges a download into the cache and returns the number of rows changed; never fails.
    qint64 apply(const SyncResponse& response, bool allowRevisionDecrease);
    bool vaultRowIsAcceptable(const Row& server, const Row& cached) const;
    bool isAcceptable(const Row& server, const Row& cached) const;
    // Adds refused item ids and tells the user which copies were kept.
    void flagSuspicious(const QStringList& ids);

    SyncLimits m_syncLimits;
    Clocks m_clocks;
    State m_state = State::loggedOut;
    std::optional<Account> m_account;
    OrderedItems m_items;
    QList<VaultFolder> m_folders;
    QList<Vault> m_vaults;
    int m_unreadableCount = 0;
    bool m_isSyncing = false;
    std::optional<QDateTime> m_lastSyncAt;
    bool m_needsSignIn = false;
    std::optional<QString> m_signedOutMessage;
    QStringList m_suspiciousItemIDs;
    bool m_isBiometricUnlockEnabled = false;
    BiometricAvailability m_biometricAvailability = BiometricAvailability::unavailable();
    bool m_canStoreBiometricKeys = false;
    qint64 m_availabilityRequests = 0; // the number of the newest refresh
    std::optional<int> m_recoveryCodesRemaining;
    std::optional<QString> m_notice;
    QUrl m_serverURL;
    std::optional<PendingVerification> m_pendingVerification;
    std::optional<SignupPolicy> m_signupPolicyCache;
    bool m_isWaitingForKeychain = false;
    std::shared_ptr<void> m_keychainPromptWatch;
    Configuration m_configuration;
    std::optional<CachedVault> m_cache; // only its head (rowsLoaded false) while m_fullRead runs
    // The read of the whole stored snapshot, begun on a worker at start; none once adopted or dropped.
    struct FullRead {
        QFuture<void> done;
        std::shared_ptr<std::optional<CachedVault>> snapshot; // nothing: unreadable or gone
    };
    std::optional<FullRead> m_fullRead;
    SecretBytes m_vaultKey; // empty: absent
    std::map<QString, SecretBytes> m_vaultKeys;
    std::optional<QString> m_token;
    // The removal of the biometric key begun by the last clearing of local data.
    QFuture<void> m_biometricKeyRemoval;
    // The session's token while the cache is there, across locks, only to end the session at a
    // logout: the store may not have kept it, and its sealed copy needs the vault key.
    std::optional<QString> m_signOutToken;
    qint64 m_generation = 0;
    // Ends the waits of the session's requests (sessionClient()); cancelled and made anew by each wipe.
    std::shared_ptr<RequestCancellation> m_sessionRequests = std::make_shared<RequestCancellation>();
    RequestBackoff m_backoff;
    UnansweredUploads m_unansweredUploads;
    std::shared_ptr<VerificationSession> m_verification; // shared: operations hold the one they began with
    std::unique_ptr<CacheWriter> m_cacheWriter; // with writesInBackground only; finished in ~VaultClient
    // What the saves' outcomes say of the held writes on disk (cache/VaultClientCacheSaves.cpp).
    struct HeldWritesOnDisk {
        QList<HeldWrite> stored; // those of the snapshot the store last took, or gave at the start
        bool lastSaveFailed = false;
        QList<HeldWrite> told;         // the unsaved ones the notice told of
        std::optional<QString> notice; // its text, taken back once they are saved
        std::unique_ptr<TimerSource::Timer> retry;
    };
    HeldWritesOnDisk m_heldOnDisk;
    QList<HeldWrite> m_unsavedHeldWrites;
    bool m_toldOfUnreadableHeldWrites = false; // once in the engine's life, after an unlock

    // --- Sign-up, sign-in and e-mail confirmation ---
public:
    // Creates an account on the server and signs in to it. The address is normalised; a non-empty
    // invite code is sent (normalised) only where the server's policy asks for one. When the server
    // wants the address confirmed first, the result says so and a confirmation is pending.
    QCoro::Task<RegisterResult> registerAccount(QString email, QString password,
                                                std::optional<QString> inviteCode = std::nullopt);
    // The server's sign-up policy, kept in signupPolicyCache while the server is still the one in use.
    QCoro::Task<SignupPolicy> signupPolicy();
    // Signs in with the master password and, where the account asks for it, a two-factor or
    // recovery code. Ends unlocked after a first sync; an "email_unverified" APIError leaves a
    // confirmation pending.
    QCoro::Task<> login(QString email, QString password, std::optional<QString> totpCode = std::nullopt);

    // Sends the code the server mailed; on success signs in with the keys kept since the sign-in.
    QCoro::Task<> verifyEmail(QString code);
    // Asks for a new code; the pending confirmation with its new resend time.
    QCoro::Task<PendingVerification> resendVerificationEmail();
    // Drops the pending confirmation and signs its token out. Never throws.
    QCoro::Task<> cancelVerification();

private:
    // The shared last step of sign-up, sign-in and confirmation. The keys are the caller's and
    // stay alive while it awaits; the account must have the expected settings and salt.
    QCoro::Task<> completeLogin(QString email, const SecretBytes& authKey, const SecretBytes& kek,
                                std::optional<QString> totpCode, KdfParams expectedKdf, QString expectedSalt,
                                bool emailSent);
    // Replaces any pending confirmation with one for the challenge; the old token, if any.
    std::optional<QString> beginVerification(const QString& token, qint64 resendAfterSeconds,
                                             const QString& email, const SecretBytes& authKey,
                                             const SecretBytes& kek, const KdfParams& expectedKdf,
                                             const QString& expectedSalt, bool emailSent);
    // The pending confirmation while it is alive; noPendingVerification or verificationExpired.
    std::shared_ptr<VerificationSession> requireVerification();

    // --- Items: saving with conflict copies, deleting, moving between vaults, lookups and search ---
public:
    // Added to the name of an edit that is kept as a new item after a conflict.
    static QString conflictSuffix() { return QStringLiteral(" (conflict copy)"); }

    // Stamps, seals and uploads a new or edited item against the revision the edit started from.
    // When the server's copy moved on, the edit is kept as a new item and `notice` explains it;
    // when the server holds this device's own earlier upload, whose reply was lost, the save goes
    // on as an edit of that row.
    QCoro::Task<SaveOutcome> saveItem(VaultItem item);
    // Deletes the item at its cached revision. A newer copy on the server is taken over instead:
    // `notice` explains it and the call fails with changedElsewhere. A deletion that a lock cuts
    // off is held and sent by the first sync after the next unlock, as every write of the session.
    QCoro::Task<> deleteItem(QString id);
    // Copies the item into the target vault under a new id, then deletes the original. Returns the
    // copy, or the item itself when it already lies in that vault. The move tried again after a
    // failure finishes it: the copy an earlier attempt stored is taken, not made twice.
    QCoro::Task<VaultItem> moveItem(QString id, QString toVault);

    // O(1) through the index by id.
    std::optional<VaultItem> item(const QString& id) const;
    std::optional<VaultFolder> folder(const std::optional<QString>& id) const;
    // The items holding every word of the query in their searched fields, in list order. Reads the
    // search texts the engine keeps of its list; the result shares the list's entries.
    VaultItemList search(const QString& query) const;
    // The same test on any list, making each item's searchable text as it goes: for a few items.
    static VaultItemList filter(const VaultItemList& items, const QString& query);
    static QList<VaultItem> filter(const QList<VaultItem>& items, const QString& query);
    // The logins saved for a web page: exact-host matches first, then same-site ones.
    QList<VaultItem> itemsForURL(const QString& page) const;

private:
    // Now in milliseconds, but at least one millisecond after every readable earlier time.
    QString nextUpdatedAt(const QList<std::optional<QString>>& earlier) const;
    // The item's document sealed under its label; itemTooLarge above maxRowBytes.
    static QString seal(const VaultItem& item, const SecretBytes& key);
    // Writes an uploaded item into the cache and the model and saves the cache.
    void store(VaultItem item, const QString& envelope, qint64 revision, const QString& updatedAt);
    // Uploads a row under an id the server has not seen; an earlier attempt that arrived counts.
    QCoro::Task<qint64> putNewRow(QString id, QString envelope, QString vaultID,
                                  const ActiveSession& session);
    // Uploads a copy of an item as a new row and stores it. Its id is one every attempt of the same
    // write derives alike, so a copy an earlier attempt stored, its replies lost, is met at the
    // server's conflict, recognised by its content and taken; where that id holds something else
    // by now (the earlier copy edited or deleted since), the copy goes under a new id. It is sealed
    // with the engine's key of its vault, asked for again after the reply: no key waits on the
    // server. The copy as stored.
    QCoro::Task<VaultItem> putCopy(PreparedSave prepared, QString updatedAt, const ActiveSession& session);
    // Takes over the server's item row after a conflict, unless it is older or fails the checks.
    void adopt(const Row& itemRow);
    // The cached row of the id in one of the cache's tables (&CachedVault::items, ::folders,
    // ::vaults), and its revision; none without a cache or such a row.
    std::optional<Row> cachedRow(CachedVault::Rows CachedVault::*table, const QString& id) const;
    std::optional<qint64> cachedRevision(CachedVault::Rows CachedVault::*table, const QString& id) const;
    // deleteItem() from its request on, at the given revision (none: the item is not cached, and
    // only leaves the model). Holds nothing when a lock cuts it off: its callers do.
    QCoro::Task<> sendItemDeletion(QString id, std::optional<qint64> baseRevision,
                                   const ActiveSession& session);
    void removeItemFromModel(const QString& id);
    // Drops the item's cached row and model entry and saves the cache.
    void removeItemLocally(const QString& id);
    // Whether no lock, logout or sign-out came since the generation was read: each raises it.
    bool unchangedSince(qint64 generation) const { return m_generation == generation; }
    // Whether the session an operation began with is still the unlocked one.
    bool isCurrent(const ActiveSession& session) const;
    // Stops an operation whose session ended while it waited, with VaultError::locked. Every
    // operation under a session calls it after an await and before it touches the model.
    void requireCurrent(const ActiveSession& session) const;
    // The one way the cache is saved: unless offline-only, through the store, or handed to the
    // writer thread when the configuration asks for it. A failed save leaves the change in memory
    // only (the next save writes it); held writes it leaves there are told of (unsavedHeldWrites).
    void saveCache();
    // Removes the stored snapshot; every save handed over before is dropped or finished first.
    void clearStoredCache();
    // How a save ended, with the held writes of the snapshot it wrote.
    void noteSave(const QList<HeldWrite>& written, bool stored);
    // The cache's held writes that no save took since the store last refused one, and what follows
    // from them: the retry's timer, and the notice taken back once there are none.
    void updateUnsavedHeldWrites();
    // The stored snapshot's held writes, as the start or a clear of the store leaves them.
    void knowStoredHeldWrites(QList<HeldWrite> stored);
    // Tells once that the cache holds held writes that do not read (CachedVault::unreadableHeldWrites).
    void tellOfUnreadableHeldWrites();
    // One sync after a refused write, to bring what the server holds; its outcome is ignored.
    QCoro::Task<> catchUpQuietly();
    // saveItem(), which may go on over this device's own unanswered upload of the item once.
    QCoro::Task<SaveOutcome> uploadItem(VaultItem item, bool mayTakeOwnRow);
    // The steps of a save. Its modification time: now, but after the model's copy and the edit's
    // own; a new item whose id is known here already fails with missingDraftRevision (unless this
    // device's own unanswered upload made it known).
    QString saveTime(const VaultItem& item, const std::optional<VaultItem>& existing, bool cached) const;
    // The item made ready to seal: a new one with its type data, in the vault it is stored in, and
    // without a folder that is not in that vault.
    PreparedSave prepareSave(VaultItem item, std::optional<VaultItem> existing,
                             const std::optional<Row>& cachedRow) const;
    // What the upload of a save came to: the server's new revision of the row; or the save done
    // otherwise (an earlier attempt had arrived, or the edit was kept as a conflict copy); or the
    // server's row of this device's own unanswered upload, for the save to go on over.
    struct SentSave {
        std::optional<qint64> revision;
        std::optional<SaveOutcome> outcome;
        std::optional<Row> ownRow;
    };
    // Uploads the sealed save and settles a conflict, up to the conflict copy.
    QCoro::Task<SentSave> sendSave(PreparedSave prepared, QString envelope, QString updatedAt,
                                   bool mayTakeOwnRow, const ActiveSession& session);
    // The copy of a move, then the deletion of its source at its cached revision; the copy.
    QCoro::Task<VaultItem> copyThenDelete(QString sourceID, PreparedSave copy, QString updatedAt,
                                          const ActiveSession& session);
    // The server holds this device's own earlier upload of the item, whose reply was lost: the
    // save goes on as an edit of that row.
    QCoro::Task<SaveOutcome> saveOverOwnRow(VaultItem prepared, Row own);
    // The rest of a save the server refused with a conflict over another writer's copy: the edit
    // is kept as a new item beside it.
    QCoro::Task<SaveOutcome> keepConflictCopy(PreparedSave prepared, QString updatedAt, ServerCopy server,
                                              const ActiveSession& session);

    // --- Writes held over a lock, and rows a restored server lost (HeldWrite, in the cache) ---
    // Adds the writes not held yet to the cache's held writes, for the next sync to send, and saves
    // the cache. Nothing without a cache.
    void hold(const QList<HeldWrite>& writes);
    // Called where a write of the session ends without an answer it acted on. When a lock ended the
    // session meanwhile (its answer, or its failure, reached no one), the write is held, and the
    // first sync after the next unlock sends it again. Nothing after a sign-out: the cache is gone.
    // Whether it was held.
    bool holdIfCutOff(const ActiveSession& session, const HeldWrite& write);
    // The one way a write of the session is held: awaits the write (a request, or the steps up to
    // the server's answer acted on) and, when it fails and holdIfCutOff() held `write`, fails with
    // locked, whatever ended it. A write that took over the server's newer copy (changedElsewhere)
    // acted on the answer and is not held. Defined in held/VaultClientHolding.h.
    template <typename T>
    QCoro::Task<T> holdingIfCutOff(const ActiveSession& session, HeldWrite write, QCoro::Task<T> writing);
    // Holds every cached row the complete download of a restored server lacks or holds only at an
    // older revision (RestoredServer), to be sent back over the server's own revision of it; whether
    // there was any.
    bool holdRowsTheServerLost(const SyncResponse& complete);
    // Sends the held writes, oldest first, each with the rules of its kind: a write that had
    // arrived is recognised, an item changed elsewhere meanwhile is kept as a conflict copy, a move
    // is finished, a deletion of something changed elsewhere keeps the server's copy. A row is
    // opened and checked first (HeldRowReading): one that is not this device's write is dropped
    // unsent. One that the lock cuts off again stays held, and the lock's failure is thrown; one
    // that meets no network or a busy or failing server stays held with those after it, for the
    // next sync; one that is refused otherwise is dropped. The notice names what did not reach the
    // server.
    QCoro::Task<> sendHeldWrites(const ActiveSession& session);
    // Sends one held write; `content` is the opened row of a write that sends one.
    QCoro::Task<> sendHeld(HeldWrite write, std::optional<HeldRowContent> content,
                           const ActiveSession& session);
    // The held row, sent again as it was sent; an item another writer changed meanwhile is kept as
    // a conflict copy, a folder or vault fails with changedElsewhere.
    QCoro::Task<> resendRow(HeldWrite write, HeldRowContent content, const ActiveSession& session);
    QCoro::Task<> finishMove(HeldWrite move);
    // The held deletion, at the revision it was made at, with the rules of the deletion; something
    // changed elsewhere meanwhile stays with the server's copy, and the deletion's notice says so.
    QCoro::Task<> resendDeletion(HeldWrite deletion, const ActiveSession& session);
    // Writes a held row the server stored at `revision` into the cache and the model.
    void storeHeld(const HeldWrite& write, HeldRowContent content, qint64 revision);
    // The name of what the held write changes: the opened row's, else the one the model knows that
    // id by; empty when neither has one.
    QString heldName(const HeldWrite& write, const std::optional<HeldRowContent>& content) const;

    // --- An edit whose save failed after its editor closed (held/VaultClientUnsavedEdit.cpp) ---
public:
    // Keeps the edit of a save that failed once no one was left to show the failure to (its editor
    // closed while the save waited), and tells the user in the notice which item was not saved. A
    // failure that may pass later (no network, a busy or failing server, this device's own wait)
    // holds the edit, sealed as its save sealed it, for the next sync to send as a write a lock cut
    // off; any other leaves it unsaved. Nothing while the vault is not unlocked, nor for a save that
    // a lock cut off (failed with locked): that one is held already.
    void keepUnsavedEdit(VaultItem item, const std::exception& failure);

private:
    // Seals the edit against the revision it started from and holds it; false where it cannot be
    // sealed (no key of its vault, too large to send).
    bool holdEdit(VaultItem item);

    // --- Folders ---
public:
    // Creates or renames a folder (name trimmed, vault kept from the cached row); one retry on a conflict.
    QCoro::Task<VaultFolder> saveFolder(VaultFolder folder);
    // Deletes a folder, then clears it from its items one by one (silently skipping failures); held
    // over a lock that cuts the deletion off, like deleteItem().
    QCoro::Task<> deleteFolder(QString id);

private:
    VaultFolder storeFolder(VaultFolder folder, const QString& envelope, qint64 revision);
    // Takes the server's folder row after a conflict: stored, it replaces the cached one; deleted or
    // missing there, the folder is removed; an unknown copy changes nothing.
    void adoptFolder(const ServerCopy& server, const QString& id);
    QCoro::Task<> clearFolder(QString folderID, VaultItem item, const ActiveSession& session);
    // deleteFolder() from its request up to the folder's removal here, at the given revision (none:
    // whatever the server holds). Holds nothing when a lock cuts it off.
    QCoro::Task<> sendFolderDeletion(QString id, std::optional<qint64> baseRevision,
                                     const ActiveSession& session);
    // Clears the deleted folder from the items of the model that point to it, one after the other.
    QCoro::Task<> clearFromItems(QString folderID, const ActiveSession& session);

    // --- Vaults ---
public:
    std::optional<Vault> vault(const QString& id) const;
    // A new vault with a key of its own, sealed under the account vault key. A user's repeated
    // attempts of one creation pass the same `id`: one whose reply was lost is found again.
    QCoro::Task<Vault> createVault(QString name, QString id = VaultID::newID());
    // Re-seals the vault's document with the new name; one retry on a conflict.
    QCoro::Task<Vault> renameVault(QString id, QString name);
    // Deletes the vault on the server and, with it, its items and folders here; held over a lock
    // that cuts it off, like deleteItem().
    QCoro::Task<> deleteVault(QString id);

private:
    // Drops the vault's row and every item and folder row of it from the cache and the model.
    void removeVaultLocally(const QString& id);
    // deleteVault() from its request on. Holds nothing when a lock cuts it off.
    QCoro::Task<> sendVaultDeletion(QString id, const ActiveSession& session);
    // Writes an uploaded vault row into the cache, decrypts and saves; the vault as the model now
    // holds it, or unknownVault when its key did not open.
    Vault storeVault(const QString& id, qint64 revision, const QString& data, const QString& protectedKey);

    // --- Account security, devices and connected agents ---
public:
    // Each proves the master password on the device first, except the two-factor setup.
    QCoro::Task<> changePassword(QString current, QString newPassword);
    QCoro::Task<> deleteAccount(QString password);
    QCoro::Task<TwoFactorSetup> setupTwoFactor();
    // Returns the recovery codes.
    QCoro::Task<QStringList> enableTwoFactor(QString code, QString password);
    QCoro::Task<> disableTwoFactor(QString password, QString code);

    // The server's lists, in its order.
    QCoro::Task<QList<Device>> listDevices();
    QCoro::Task<> revokeDevice(QString id);
    QCoro::Task<QList<AgentSummary>> listAgents();
    QCoro::Task<> revokeAgent(QString id);

private:
    // The authentication key of the master password as a request sends it (URL-safe base64), proven
    // against the cached account and the session's vault key; the derived keys are zeroed before it
    // returns. notLoggedIn without a cache, emptyPassword, wrongPassword, or locked once a wipe came
    // between.
    QCoro::Task<QString> provePassword(QString password, const ActiveSession& session);
    // Sets the cached two-factor flag after the server switched it, unless a wipe came between.
    void recordTwoFactor(bool enabled, const ActiveSession& session);
};

} // namespace quiventra
