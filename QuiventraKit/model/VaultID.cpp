/*
 * Makes random or name-derived ids and checks their spelling. Both makers lower-case their text
 * because isValid refuses A to F.
 */
#include "QuiventraKit/model/VaultID.h"

namespace quiventra::VaultID {

QString newID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString derivedID(const QUuid& space, const QString& name) {
    return QUuid::createUuidV5(space, name).toString(QUuid::WithoutBraces).toLower();
}

bool isValid(const QString& text) {
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text[i].unicode();
        // Hyphen positions follow from the group lengths: 8, then 8+1+4 = 13, 18 and 23.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace quiventra::VaultID
