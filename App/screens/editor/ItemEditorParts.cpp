// The item editor's bindings to the parts of the draft's kind and to its custom fields.
#include "App/screens/editor/ItemEditorModel.h"

#include "QuiventraKit/tools/PasswordGenerator.h"

namespace quiventra {

// Returns a copy, or default data when the draft has no login part, so the methods below can
// change it and hand it back to setLogin without a null check.
LoginData ItemEditorModel::login() const {
    return m_draft.login.value_or(LoginData());
}

// The lambda refers to the parameter and moves from it, so edit has to run it before this method
// returns. Gives the draft a login part if it had none.
void ItemEditorModel::setLogin(LoginData login) {
    edit([&](VaultItem& item) { item.login = std::move(login); });
}

CardData ItemEditorModel::card() const {
    return m_draft.card.value_or(CardData());
}

void ItemEditorModel::setCard(CardData card) {
    edit([&](VaultItem& item) { item.card = std::move(card); });
}

IdentityData ItemEditorModel::identity() const {
    return m_draft.identity.value_or(IdentityData());
}

void ItemEditorModel::setIdentity(IdentityData identity) {
    edit([&](VaultItem& item) { item.identity = std::move(identity); });
}

// An index outside the list, or a draft without a login, gives an empty string. The conditional
// yields a temporary list, which the const reference keeps alive until the return.
QString ItemEditorModel::uri(int index) const {
    const QStringList& uris = m_draft.login ? m_draft.login->uris : QStringList();
    return index >= 0 && index < uris.size() ? uris[index] : QString();
}

// An index that names no website returns before setLogin, so the draft is neither changed nor
// given a login part.
void ItemEditorModel::setUri(int index, const QString& text) {
    LoginData part = login();
    if (index < 0 || index >= part.uris.size())
        return;
    part.uris[index] = text;
    setLogin(std::move(part));
}

void ItemEditorModel::addWebsite() {
    LoginData part = login();
    part.uris.append(QString());
    setLogin(std::move(part));
}

void ItemEditorModel::removeWebsite(int index) {
    LoginData part = login();
    if (index < 0 || index >= part.uris.size())
        return;
    part.uris.removeAt(index);
    setLogin(std::move(part));
}

QString ItemEditorModel::totp() const {
    return m_draft.login ? m_draft.login->totp.value_or(QString()) : QString();
}

// An emptied field stores no key at all rather than an empty one; totp() reads both as an empty
// string.
void ItemEditorModel::setTotp(const QString& text) {
    LoginData part = login();
    part.totp = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    setLogin(std::move(part));
}

std::optional<PasswordStrength> ItemEditorModel::passwordStrength() const {
    const QString password = m_draft.login ? m_draft.login->password : QString();
    if (password.isEmpty())
        return std::nullopt;
    return PasswordGenerator::estimateStrength(password);
}

// Replaces only the password, keeping the username, websites and key, then unmasks it and clears
// the flag that followGenerator in the view reads to dismiss the generator.
void ItemEditorModel::useGeneratedPassword(const QString& password) {
    LoginData part = login();
    part.password = password;
    setLogin(std::move(part));
    setShowPassword(true);
    setShowGenerator(false);
}

void ItemEditorModel::addField() {
    edit([](VaultItem& item) { item.fields.append(CustomField(QString(), QString(), false)); });
}

void ItemEditorModel::removeField(const QUuid& id) {
    edit([&](VaultItem& item) {
        item.fields.removeIf([&](const CustomField& field) { return field.id == id; });
    });
}

void ItemEditorModel::setFieldName(const QUuid& id, const QString& name) {
    edit([&](VaultItem& item) {
        for (CustomField& field : item.fields)
            if (field.id == id)
                field.name = name;
    });
}

void ItemEditorModel::setFieldValue(const QUuid& id, const QString& value) {
    edit([&](VaultItem& item) {
        for (CustomField& field : item.fields)
            if (field.id == id)
                field.value = value;
    });
}

// A field already in the wanted state is skipped, so setHidden runs only for a real change.
void ItemEditorModel::setFieldHidden(const QUuid& id, bool hidden) {
    edit([&](VaultItem& item) {
        for (CustomField& field : item.fields)
            if (field.id == id && field.isHidden() != hidden)
                field.setHidden(hidden);
    });
}

} // namespace quiventra
