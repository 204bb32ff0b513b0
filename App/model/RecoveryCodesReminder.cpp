/*
 * Holds at most one account id, so remembering a second account replaces the first.
 */
#include "App/model/RecoveryCodesReminder.h"

namespace quiventra {

void RecoveryCodesReminder::remember(const QString& accountID) {
    if (m_accountID == accountID)
        return;
    m_accountID = accountID;
    emit dueChanged();
}

bool RecoveryCodesReminder::isDue(const std::optional<QString>& accountID) const {
    // The first test matters when nobody is signed in: two empty optionals compare equal, which
    // would make a reminder due with nothing remembered.
    return m_accountID && m_accountID == accountID;
}

void RecoveryCodesReminder::acknowledge() {
    if (!m_accountID)
        return;
    m_accountID.reset();
    emit dueChanged();
}

} // namespace quiventra
