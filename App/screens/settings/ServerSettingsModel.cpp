/*
 * Holds the typed server address and the outcome of the last save, and announces both through
 * changed. Setting or loading replaces the text, while save parses it, hands the result to
 * AppModel and records a message on each path.
 */
#include "App/screens/settings/ServerSettingsModel.h"

#include "App/model/AppModel.h"
#include "App/model/ErrorText.h"
#include "App/model/TextTrim.h"
#include "QuiventraKit/engine/ServerAddress.h"

namespace quiventra {

ServerSettingsModel::ServerSettingsModel(AppModel& app, QObject* parent) : QObject(parent), m_app(app) {}

void ServerSettingsModel::setText(QString text) {
    // Equal text emits nothing, so a load that finds the address unchanged causes no refresh.
    if (text == m_text)
        return;
    m_text = std::move(text);
    emit changed();
}

bool ServerSettingsModel::canSave() const {
    return !TextTrim::spacesAndTabs(m_text).isEmpty();
}

void ServerSettingsModel::load() {
    setText(m_app.vault().serverURL().toString());
}

void ServerSettingsModel::save() {
    const std::optional<QUrl> url = ServerAddress::parseServerURL(m_text, false);
    if (!url) {
        m_message = ServerAddress::serverAddressProblem(m_text).value_or(
            QStringLiteral("That address is not valid."));
        emit changed();
        return;
    }
    // If this throws, m_text stays as typed, so the user can correct it and save again.
    try {
        m_app.setServerURL(*url);
    } catch (const std::exception& error) {
        m_message = ErrorText::message(error);
        emit changed();
        return;
    }
    m_text = url->toString();
    m_message = QStringLiteral("Saved.");
    emit changed();
}

QString ServerSettingsModel::placeholder() {
    return VaultClient::defaultServerURL().toString();
}

QString ServerSettingsModel::footer() {
    return QStringLiteral("The default is ") + placeholder() + QStringLiteral(". ") +
           ServerAddress::plainHTTPRule();
}

} // namespace quiventra
