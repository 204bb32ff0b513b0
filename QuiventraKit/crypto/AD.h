#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Associated-data labels: each binds a sealed value to what it is and whose it is. Ids are inserted
// unchanged, without escaping.
namespace quiventra::AD {

inline constexpr QStringView vaultKey = u"quiventra:vaultkey";

QString vault(QStringView id);
QString vaultMeta(QStringView id);
QString item(QStringView id);
// The default vault (absent or exactly "default") keeps the short form; any other id, even "", is inserted.
QString item(QStringView id, const std::optional<QString>& vaultID);
QString folder(QStringView id);
QString folder(QStringView id, const std::optional<QString>& vaultID);

} // namespace quiventra::AD
