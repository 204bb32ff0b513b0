#include "QuiventraKit/security/KeychainSessionTokenStore.h"

#include <QStringDecoder>

namespace quiventra {

std::optional<QString> KeychainSessionTokenStore::privateAccessGroupFromBundle(const InfoDictionary& bundle) {
    return bundle.trimmedString(accessGroupInfoKey);
}

KeychainSessionTokenStore::KeychainSessionTokenStore(QString service, std::optional<QString> accessGroup,
                                                     std::shared_ptr<Keychain> keychain,
                                                     const InfoDictionary& mainBundle)
    : m_service(std::move(service)), m_accessGroup(std::move(accessGroup)), m_keychain(std::move(keychain)),
      m_mainBundle(mainBundle) {}

Keychain::Query KeychainSessionTokenStore::query(const QString& account) const {
    Keychain::Query q{m_service.toStdString(), account.toStdString(), std::nullopt};
    if (m_accessGroup)
        q.group = m_accessGroup->toStdString();
    return q;
}

std::optional<QString> KeychainSessionTokenStore::load(const QString& account) const {
    if (!m_accessGroup)
        return std::nullopt;
    QByteArray bytes;
    const auto status =
        m_keychain->copyData(query(account), [&](const unsigned char* data, std::size_t size) {
            bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
        });
    if (status != Keychain::success)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString token = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return token;
}

bool KeychainSessionTokenStore::save(const QString& token, const QString& account) {
    removeLegacyItem(account);
    if (!m_accessGroup)
        return false;
    const Keychain::Query q = query(account);
    m_keychain->remove(q);
    const QByteArray bytes = token.toUtf8();
    return m_keychain->add(q, reinterpret_cast<const unsigned char*>(bytes.constData()),
                           std::size_t(bytes.size()),
                           Keychain::Accessibility::afterFirstUnlockThisDeviceOnly) == Keychain::success;
}

void KeychainSessionTokenStore::remove(const QString& account) {
    removeLegacyItem(account);
    if (m_accessGroup)
        m_keychain->remove(query(account));
}

void KeychainSessionTokenStore::removeLegacyItem(const QString& account) {
    // The shared group as written, untrimmed.
    const QVariant shared = m_mainBundle.infoValue(QStringLiteral("QuiventraKeychainAccessGroup"));
    if (shared.typeId() != QMetaType::QString)
        return;
    const QString group = shared.toString();
    if (group.isEmpty() || (m_accessGroup && *m_accessGroup == group))
        return;
    m_keychain->remove({m_service.toStdString(), account.toStdString(), group.toStdString()});
}

} // namespace quiventra
