/*
 * Keeps session tokens as UTF-8 keyring items addressed by service, account and access group, and
 * turns the keyring's reply callbacks into tasks a caller can await. load, save and remove build
 * their queries first, hand a starter to answerOf and go on once a status comes back. save runs
 * remove before it adds, so a token under the old shared group goes away as well. Keyring statuses
 * are not passed on: load turns a failure into nothing, save into false, and remove drops it.
 */
#include "QuiventraKit/security/KeychainSessionTokenStore.h"

#include "QuiventraKit/model/QueuedResult.h"

#include <QPromise>
#include <QStringDecoder>

namespace quiventra {
namespace {

// A keyring operation as a task of the calling thread: started at once, resumed from the calling
// thread's event loop when the keyring answers.
QCoro::Task<Keychain::Status> answerOf(std::function<void(Keychain::Reply)> start) {
    // Shared because std::function needs a copyable callable and QPromise can only be moved. The
    // reply's copy also keeps the promise alive until the keyring answers.
    auto promise = std::make_shared<QPromise<Keychain::Status>>();
    QFuture<Keychain::Status> answered = promise->future();
    promise->start();
    start([promise](Keychain::Status status) {
        // The result goes in before finish(), since a finished promise takes no more results and
        // the waiting task would find none.
        promise->addResult(status);
        promise->finish();
    });
    co_return co_await queuedResult(std::move(answered));
}

QCoro::Task<Keychain::Status> removeItem(std::shared_ptr<Keychain> keychain, Keychain::Query query) {
    QCoro::Task<Keychain::Status> removing = answerOf(
        [keychain, query](Keychain::Reply reply) { keychain->removeAsync(query, std::move(reply)); });
    co_return co_await removing;
}

} // namespace

std::optional<QString> KeychainSessionTokenStore::privateAccessGroupFromBundle(const InfoDictionary& bundle) {
    return bundle.trimmedString(accessGroupInfoKey);
}

KeychainSessionTokenStore::KeychainSessionTokenStore(QString service, std::optional<QString> accessGroup,
                                                     std::shared_ptr<Keychain> keychain,
                                                     const InfoDictionary& mainBundle)
    : m_service(std::move(service)), m_accessGroup(std::move(accessGroup)), m_keychain(std::move(keychain)),
      m_mainBundle(mainBundle) {}

std::optional<Keychain::Query> KeychainSessionTokenStore::query(const QString& account) const {
    if (!m_accessGroup)
        return std::nullopt;
    return Keychain::Query{m_service.toStdString(), account.toStdString(), m_accessGroup->toStdString()};
}

std::optional<Keychain::Query> KeychainSessionTokenStore::legacyQuery(const QString& account) const {
    // The shared group as written, untrimmed.
    const QVariant shared = m_mainBundle.infoValue(QStringLiteral("QuiventraKeychainAccessGroup"));
    // Only a string counts as a group. Without this check toString() would turn a number, for
    // example, into a group name.
    if (shared.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString group = shared.toString();
    // If both groups are "A", query() already covers the item and a second one would be redundant.
    // Without a private group the shared one still yields a query, so old tokens can be deleted
    // even while the store is off.
    if (group.isEmpty() || (m_accessGroup && *m_accessGroup == group))
        return std::nullopt;
    return Keychain::Query{m_service.toStdString(), account.toStdString(), group.toStdString()};
}

// Each coroutine below reads the store's fields before its first wait, and only its own copies
// after it.

QCoro::Task<std::optional<QString>> KeychainSessionTokenStore::load(QString account) const {
    const std::optional<Keychain::Query> own = query(account);
    if (!own)
        co_return std::nullopt;
    const std::shared_ptr<Keychain> keychain = m_keychain;
    // Held by both the sink and this coroutine, so the buffer outlives whichever finishes first.
    // The sink makes a deep copy, as it is given only a pointer and a size.
    auto bytes = std::make_shared<QByteArray>();
    QCoro::Task<Keychain::Status> reading = answerOf([keychain, own, bytes](Keychain::Reply reply) {
        const auto sink = [bytes](const unsigned char* data, std::size_t size) {
            *bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
        };
        keychain->copyDataAsync(*own, sink, std::move(reply));
    });
    if (co_await reading != Keychain::success)
        co_return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() returns a lazy object, and the conversion to QString does the actual decoding.
    // hasError() therefore means something only after this line.
    QString token = decoder.decode(*bytes);
    if (decoder.hasError())
        co_return std::nullopt;
    co_return token;
}

QCoro::Task<bool> KeychainSessionTokenStore::save(QString token, QString account) {
    const std::shared_ptr<Keychain> keychain = m_keychain;
    const std::optional<Keychain::Query> own = query(account);
    // The shared group's copy first, then the private one.
    QCoro::Task<> removing = remove(account);
    // Waiting here keeps the order: the add starts only after both removals have answered, so it
    // cannot be overtaken by a removal that would delete the new token. Their outcome is ignored
    // and the add's status alone decides the result.
    co_await removing;
    // Checked after the removal, so a save without a private group still deletes the shared copy
    // before it reports false.
    if (!own)
        co_return false;
    const QByteArray bytes = token.toUtf8();
    QCoro::Task<Keychain::Status> adding = answerOf([keychain, own, bytes](Keychain::Reply reply) {
        // The pointer leads into the lambda's own copy of the bytes, which answerOf keeps in its
        // frame until the reply has come.
        keychain->addAsync(*own, reinterpret_cast<const unsigned char*>(bytes.constData()),
                           std::size_t(bytes.size()), Keychain::Accessibility::afterFirstUnlockThisDeviceOnly,
                           std::move(reply));
    });
    co_return co_await adding == Keychain::success;
}

QCoro::Task<> KeychainSessionTokenStore::remove(QString account) {
    const std::shared_ptr<Keychain> keychain = m_keychain;
    const std::optional<Keychain::Query> legacy = legacyQuery(account);
    const std::optional<Keychain::Query> own = query(account);
    if (legacy) {
        QCoro::Task<Keychain::Status> removingLegacy = removeItem(keychain, *legacy);
        co_await removingLegacy;
    }
    if (own) {
        QCoro::Task<Keychain::Status> removing = removeItem(keychain, *own);
        co_await removing;
    }
}

} // namespace quiventra
