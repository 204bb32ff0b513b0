/*
 * Turns a copy of the draft into what may be stored, or gives the reason it may not. The name is
 * trimmed first, then the login part is tidied and may supply a name, and only then is an empty
 * name refused. When a refusal is set, the item beside it may be only partly tidied.
 */
#include "App/screens/editor/ItemDraftTidy.h"

#include "App/model/ErrorText.h"
#include "App/model/TextTrim.h"
#include "QuiventraKit/tools/TOTP.h"
#include "QuiventraKit/tools/URLMatching.h"

namespace quiventra {

namespace {

// The login part as it is stored; the refusal of its authenticator key, if any. The key is checked
// before anything else depends on the part.
std::optional<QString> tidyLogin(VaultItem& item) {
    // Works on a copy, so a refused key leaves the item's login part as it was.
    LoginData login = *item.login;
    QStringList websites;
    // Order and duplicates are kept: " one ", "  ", "two" becomes "one", "two".
    for (const QString& website : std::as_const(login.uris)) {
        const QString trimmed = TextTrim::whitespaceAndLineBreaks(website);
        if (!trimmed.isEmpty())
            websites.append(trimmed);
    }
    login.uris = websites;
    if (login.totp) {
        const QString key = TextTrim::whitespaceAndLineBreaks(*login.totp);
        if (key.isEmpty()) {
            login.totp.reset();
        } else {
            // Parsing serves only as the check: the result is dropped and the trimmed text is
            // stored.
            try {
                TOTP::parse(key);
            } catch (const std::exception& error) {
                return ErrorText::message(error);
            }
            login.totp = key;
        }
    }
    // The name is already trimmed, so one of spaces alone counts as empty. If the website yields
    // no host, the name stays empty and tidied() refuses it.
    if (item.name.isEmpty() && !websites.isEmpty())
        if (const std::optional<QString> host = URLMatching::host(websites.first()))
            item.name = *host;
    item.login = std::move(login);
    return std::nullopt;
}

} // namespace

ItemDraftTidy::Result ItemDraftTidy::tidied(VaultItem draft) {
    Result result{std::move(draft), std::nullopt};
    VaultItem& item = result.item;
    item.name = TextTrim::whitespaceAndLineBreaks(item.name);
    if (item.type.kind() == ItemType::login && item.login) {
        result.refusal = tidyLogin(item);
        if (result.refusal)
            return result;
    }
    // A field goes only when both texts are empty. Neither is trimmed, so a single space keeps it.
    item.fields.removeIf(
        [](const CustomField& field) { return field.name.isEmpty() && field.value.isEmpty(); });
    if (item.name.isEmpty())
        result.refusal = QStringLiteral("Give this item a name.");
    return result;
}

} // namespace quiventra
