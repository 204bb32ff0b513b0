#pragma once

#include "App/design/FieldRow.h"
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultFolder.h"
#include "QuiventraKit/model/VaultItem.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace quiventra {

// One copyable row of the item detail: its label, the value copied, and how it is shown.
struct DetailField {
    QString label;
    QString value;
    FieldRowOptions options;

    friend bool operator==(const DetailField&, const DetailField&) = default;
};

// A titled group of rows; an empty title shows no header.
struct DetailSection {
    QString title;
    QList<DetailField> fields;

    friend bool operator==(const DetailSection&, const DetailSection&) = default;
};

// A tag of the kind line: a vault or a folder, by its shown name and symbol.
struct DetailTag {
    QString text;
    QString systemImage;

    friend bool operator==(const DetailTag&, const DetailTag&) = default;
};

// One web address of a login: copied as stored, opened (when it can be) at `openURL`.
struct DetailWebsite {
    QString entry;
    std::optional<QUrl> openURL;

    friend bool operator==(const DetailWebsite&, const DetailWebsite&) = default;
};

// What a login shows: username and password rows, the one-time code, or the note that nothing is
// saved; then its websites.
struct DetailLogin {
    QList<DetailField> fields;
    std::optional<QString> oneTimeKey;
    bool showsNothingSaved = false;
    QString websitesTitle;
    QList<DetailWebsite> websites;

    friend bool operator==(const DetailLogin&, const DetailLogin&) = default;
};

// The rules of the item detail, each a pure function of the item and the engine's vaults and
// folders, so that what the view shows can be checked without drawing it.
class ItemDetailRules {
public:
    static constexpr const char* nothingSavedText = "No username or password saved.";
    static constexpr const char* movingFooter =
        "Moving an item encrypts it again with the other vault's key. Its folder is cleared, because a "
        "folder belongs to one vault.";

    // "Login", "Secure Note", "Card", "Identity", or "Item" for a kind this version does not know.
    static QString kindWord(const VaultItem& item);
    // Vault tags and moving are offered only where there is a second vault.
    static bool offersVaults(const QList<Vault>& vaults);
    // The tag of the item's vault: shown only with two or more vaults and when its vault is known.
    static std::optional<DetailTag> vaultTag(const VaultItem& item, const QList<Vault>& vaults);
    // The tag of the item's folder as stored (an empty name too); none for an unknown folder.
    static std::optional<DetailTag> folderTag(const std::optional<VaultFolder>& folder);
    // The symbol a vault goes with: "lock" for the default vault, "archivebox" for every other.
    static QString vaultSymbol(const Vault& vault);

    // A website entry as an address that may be opened: trimmed, given "https://" when it names no
    // scheme, and only http or https (either case) with a host; none otherwise.
    static std::optional<QUrl> openableURL(const QString& entry);

    static DetailLogin login(const LoginData& login);
    // Cardholder, brand, number (grouped by four when shown), expiry and security code, each only when
    // not empty.
    static QList<DetailField> card(const CardData& card);
    // The month and year that are not empty, joined by "/".
    static QString expires(const CardData& card);
    // "Name", "Contact" and "Address", each only with at least one value, listing only those.
    static QList<DetailSection> identity(const IdentityData& identity);
    // Concealed and sensitive only for the type "hidden" exactly; "Field" for a field without a name.
    static QList<DetailField> customFields(const QList<CustomField>& fields);
    // "Password History (3)".
    static QString historyTitle(const QList<PasswordHistoryEntry>& history);
    static QList<DetailField> history(const QList<PasswordHistoryEntry>& history);

    // The vaults an item can move to: every vault but its own, in the engine's order.
    static QList<Vault> moveTargets(const VaultItem& item, const QList<Vault>& vaults);

    // Busy states: a deletion from the view (`busy`) or a favourite change or move of the item in
    // flight (`saving`). Editing stays possible throughout.
    static bool favoriteEnabled(bool busy, bool saving) { return !busy && !saving; }
    static bool moveEnabled(bool busy, bool saving) { return !busy && !saving; }
    static bool deleteEnabled(bool busy) { return !busy; }
};

} // namespace quiventra
