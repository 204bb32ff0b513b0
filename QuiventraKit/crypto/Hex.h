#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quiventra::Hex {

QString encode(QByteArrayView bytes); // lower-case, no separators
QByteArray decode(QStringView text);  // either case; throws CryptoError(invalidEncoding)

} // namespace quiventra::Hex
