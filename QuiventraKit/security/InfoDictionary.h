#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace quiventra {

// The application's information dictionary: build-time settings such as the keyring access
// groups. main() is the table compiled into this program; tests build their own.
class InfoDictionary {
public:
    explicit InfoDictionary(QVariantMap info = {}) : m_info(std::move(info)) {}

    QVariant infoValue(const QString& key) const { return m_info.value(key); }

    // The string under key with spaces and tabs removed from both ends; nothing when the key is
    // missing, the value is no string or nothing is left.
    std::optional<QString> trimmedString(const QString& key) const;

    static const InfoDictionary& main();

private:
    QVariantMap m_info;
};

} // namespace quiventra
