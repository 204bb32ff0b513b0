/*
 * Turns the stored data of an item into the rows, tags and titles of the item detail. The
 * functions work from their arguments alone and return new values, so they can be called in any
 * order. Login, card and identity rows pass through addIfSet(), which drops empty values; custom
 * fields and password history keep every entry. secret() supplies the options of values that start
 * out concealed.
 */
#include "App/screens/vault/ItemDetailRules.h"

#include "App/design/Format.h"
#include "App/model/VaultDisplayName.h"

namespace quiventra {

namespace {

// Concealed and sensitive are set together for each secret; the parameters choose only its look.
FieldRowOptions secret(bool monospaced, bool colorized) {
    FieldRowOptions options;
    options.concealed = true;
    options.sensitive = true;
    options.monospaced = monospaced;
    options.colorized = colorized;
    return options;
}

void addIfSet(QList<DetailField>& fields, const QString& label, const QString& value,
              FieldRowOptions options = {}) {
    // Only a truly empty value is dropped; one made of spaces still gets a row.
    if (!value.isEmpty())
        fields.append({label, value, std::move(options)});
}

} // namespace

QString ItemDetailRules::kindWord(const VaultItem& item) {
    return item.type.displayName();
}

bool ItemDetailRules::offersVaults(const QList<Vault>& vaults) {
    return vaults.size() >= 2;
}

std::optional<DetailTag> ItemDetailRules::vaultTag(const VaultItem& item, const QList<Vault>& vaults) {
    // No tag in two cases: fewer than two vaults, or an item whose vault is not in the list.
    if (!offersVaults(vaults))
        return std::nullopt;
    for (const Vault& vault : vaults)
        if (vault.id == item.vaultId)
            return DetailTag{displayName(vault), vaultSymbol(vault)};
    return std::nullopt;
}

std::optional<DetailTag> ItemDetailRules::folderTag(const std::optional<VaultFolder>& folder) {
    if (!folder)
        return std::nullopt;
    return DetailTag{folder->name, QStringLiteral("folder")};
}

QString ItemDetailRules::vaultSymbol(const Vault& vault) {
    return vault.isDefault() ? QStringLiteral("lock") : QStringLiteral("archivebox");
}

std::optional<QUrl> ItemDetailRules::openableURL(const QString& entry) {
    QString text = entry.trimmed();
    if (!text.contains(u"://"))
        text.prepend(QStringLiteral("https://"));
    // Strict mode rejects malformed text, such as a space inside the address, where the default
    // mode would try to correct it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

DetailLogin ItemDetailRules::login(const LoginData& login) {
    DetailLogin shown;
    addIfSet(shown.fields, QStringLiteral("Username"), login.username);
    addIfSet(shown.fields, QStringLiteral("Password"), login.password, secret(false, true));
    if (login.totp && !login.totp->isEmpty())
        shown.oneTimeKey = *login.totp;
    // Must follow the filling of the fields and the key. Websites do not count: a login with
    // nothing but an address sets this flag and still lists the address.
    shown.showsNothingSaved = shown.fields.isEmpty() && !shown.oneTimeKey;
    // Singular for exactly one address; none gives the plural as well.
    shown.websitesTitle = login.uris.size() == 1 ? QStringLiteral("Website") : QStringLiteral("Websites");
    // An address that cannot be opened stays in the list without a URL, so its row has no open
    // button.
    for (const QString& entry : login.uris)
        shown.websites.append({entry, openableURL(entry)});
    return shown;
}

QList<DetailField> ItemDetailRules::card(const CardData& card) {
    QList<DetailField> fields;
    addIfSet(fields, QStringLiteral("Cardholder"), card.cardholderName);
    addIfSet(fields, QStringLiteral("Brand"), card.brand);
    FieldRowOptions number = secret(true, false);
    // The formatted number is for display only; the field's value stays the number as stored.
    number.display = Format::cardNumber(card.number);
    addIfSet(fields, QStringLiteral("Number"), card.number, number);
    addIfSet(fields, QStringLiteral("Expires"), expires(card));
    addIfSet(fields, QStringLiteral("Security code"), card.code, secret(true, false));
    return fields;
}

// "04" and "2027" give "04/2027", a year alone gives "2027" without a slash. With neither the
// result is empty and card() leaves the row out.
QString ItemDetailRules::expires(const CardData& card) {
    QStringList parts;
    if (!card.expMonth.isEmpty())
        parts.append(card.expMonth);
    if (!card.expYear.isEmpty())
        parts.append(card.expYear);
    return parts.join(u'/');
}

QList<DetailSection> ItemDetailRules::identity(const IdentityData& identity) {
    // The table sets the order of sections and rows. It holds pointers into `identity`, so it must
    // not outlive this call, and its texts are read as Latin-1.
    const struct {
        const char* title;
        QList<std::pair<const char*, const QString*>> rows;
    } groups[] = {
        {"Name",
         {{"Title", &identity.title},
          {"First name", &identity.firstName},
          {"Last name", &identity.lastName},
          {"Company", &identity.company}}},
        {"Contact", {{"Email", &identity.email}, {"Phone", &identity.phone}}},
        {"Address",
         {{"Address", &identity.address1},
          {"Address line 2", &identity.address2},
          {"City", &identity.city},
          {"State / province", &identity.state},
          {"Postal code", &identity.postalCode},
          {"Country", &identity.country}}},
    };
    QList<DetailSection> sections;
    for (const auto& group : groups) {
        DetailSection section{QString::fromLatin1(group.title), {}};
        for (const auto& [label, value] : group.rows)
            addIfSet(section.fields, QString::fromLatin1(label), *value);
        // A group with no filled value is dropped, so no heading stands without rows.
        if (!section.fields.isEmpty())
            sections.append(std::move(section));
    }
    return sections;
}

QList<DetailField> ItemDetailRules::customFields(const QList<CustomField>& fields) {
    QList<DetailField> rows;
    for (const CustomField& field : fields) {
        // An unnamed field still gets a label, and one with an empty value still gets a row.
        const QString label = field.name.isEmpty() ? QStringLiteral("Field") : field.name;
        rows.append({label, field.value, field.isHidden() ? secret(false, false) : FieldRowOptions{}});
    }
    return rows;
}

QString ItemDetailRules::historyTitle(const QList<PasswordHistoryEntry>& history) {
    // Counts all entries, which matches history(), where each entry becomes one row.
    return QStringLiteral("Password History (%1)").arg(history.size());
}

QList<DetailField> ItemDetailRules::history(const QList<PasswordHistoryEntry>& history) {
    QList<DetailField> rows;
    for (const PasswordHistoryEntry& entry : history)
        rows.append({QStringLiteral("Changed ") + Format::date(entry.changedAt), entry.password,
                     secret(false, true)});
    return rows;
}

QList<Vault> ItemDetailRules::moveTargets(const VaultItem& item, const QList<Vault>& vaults) {
    QList<Vault> targets;
    // For vaults A, B and C and an item in B the result is A and C, in the given order; it is
    // empty when the item's own vault is the only one.
    for (const Vault& vault : vaults)
        if (vault.id != item.vaultId)
            targets.append(vault);
    return targets;
}

} // namespace quiventra
