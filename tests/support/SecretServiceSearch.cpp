// No Qt header here: GLib's and libsecret's headers clash with Qt's `signals` macro.

#include "tests/support/SecretServiceSearch.h"

#include <libsecret/secret.h>
#include <stdexcept>

namespace quiventra::test {

std::vector<std::string> everySecretServiceSecret() {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        g_clear_error(&error);
        throw std::runtime_error("no Secret Service");
    }
    // With a null schema and no attributes to compare, the search filters nothing out.
    GHashTable* anything = g_hash_table_new(g_str_hash, g_str_equal);
    // Without SECRET_SEARCH_ALL only the first match would come back, and without
    // SECRET_SEARCH_LOAD_SECRETS the items would arrive with no secret for the loop to read.
    GList* items = secret_service_search_sync(
        service, nullptr, anything,
        SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error);
    g_hash_table_unref(anything);
    std::vector<std::string> secrets;
    for (GList* it = items; it; it = it->next) {
        SecretValue* value = secret_item_get_secret(SECRET_ITEM(it->data));
        // An item whose secret is not loaded, such as one still locked, gives null and is left out
        // of the result.
        if (!value)
            continue;
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        // The explicit length keeps secrets that hold zero bytes whole, and the copy is made
        // before the unref below can free the bytes.
        secrets.emplace_back(bytes, length);
        secret_value_unref(value);
    }
    g_list_free_full(items, g_object_unref);
    g_object_unref(service);
    // Checked only after the list and the service are released, so that this throw leaks neither.
    if (error) {
        const std::string message = std::string("the Secret Service search failed: ") + error->message;
        g_clear_error(&error);
        throw std::runtime_error(message);
    }
    return secrets;
}

} // namespace quiventra::test
