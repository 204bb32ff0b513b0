/*
 * Fixed English wording and one symbol name; none of it depends on the sensor or key store.
 */
#include "App/model/BiometryLabel.h"

namespace quiventra::BiometryLabel {

QString name() {
    return QStringLiteral("system authentication");
}

QString sentenceName() {
    return QStringLiteral("System authentication");
}

QString systemImage() {
    return QStringLiteral("touchid");
}

} // namespace quiventra::BiometryLabel
