// This file includes no Qt header: libsecret's and GLib's headers use the identifier `signals`,
// which Qt defines as a macro.

#include "QuiventraKit/platform/SecretServiceItems.h"

namespace quiventra::SecretServiceItems {
namespace {

// Key and value are copied; the table owns the copies and releases them with g_free, as the tables
// below are set up to do.
void insert(GHashTable* table, const char* key, const std::string& value) {
    g_hash_table_insert(table, g_strdup(key), g_strndup(value.data(), value.size()));
}

const char* accessibilityName(Keychain::Accessibility accessibility) {
    switch (accessibility) {
    case Keychain::Accessibility::whenUnlockedThisDeviceOnly:
        return "whenUnlockedThisDeviceOnly";
    case Keychain::Accessibility::afterFirstUnlockThisDeviceOnly:
        return "afterFirstUnlockThisDeviceOnly";
    }
    return "whenUnlockedThisDeviceOnly";
}

} // namespace

// The attribute list ends at the null name. Without a flag to the contrary, libsecret matches the
// schema's name too, so items stored under another name would no longer be found. Static, because
// callers get a reference.
const SecretSchema& schema() {
    static const SecretSchema s = {
        "com.morvanex.quiventra.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"group", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"accessible", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return s;
}

// The caller owns the returned table. A search matches items that hold at least the given
// attributes, so a query without a group finds the item of that service and account in whichever
// group it is.
GHashTable* attributes(const Keychain::Query& query) {
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    insert(table, "service", query.service);
    insert(table, "account", query.account);
    if (query.group)
        insert(table, "group", *query.group);
    return table;
}

// With the service alone, a search matches the items of all its accounts.
GHashTable* serviceAttributes(const Keychain::Query& query) {
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    insert(table, "service", query.service);
    return table;
}

// Adds the accessibility to the attributes above. Used in a search, such a table would match only
// items stored with that same accessibility.
GHashTable* attributes(const Keychain::Query& query, Keychain::Accessibility accessibility) {
    GHashTable* table = attributes(query);
    insert(table, "accessible", accessibilityName(accessibility));
    return table;
}

std::string label(const Keychain::Query& query) {
    return "Quiventra " + query.service + " (" + query.account + ")";
}

// One unlocked item is enough: a locked and an unlocked one give success whatever allowInteraction
// says. If all are locked, the flag decides: where the user could be asked, they did not unlock;
// where not, a prompt would have been needed. A null list is GLib's empty list.
Keychain::Status foundStatus(GList* items, bool allowInteraction) {
    if (!items)
        return Keychain::itemNotFound;
    for (GList* it = items; it; it = it->next) {
        if (!secret_item_get_locked(SECRET_ITEM(it->data)))
            return Keychain::success;
    }
    return allowInteraction ? Keychain::userCanceled : Keychain::interactionNotAllowed;
}

// Reads the first item only. The sink is called once on success and not at all otherwise.
Keychain::Status readSecret(GList* items, const Keychain::DataSink& sink) {
    if (!items)
        return Keychain::itemNotFound;
    SecretItem* item = SECRET_ITEM(items->data);
    if (secret_item_get_locked(item))
        return Keychain::userCanceled;
    // Null when the item's secret has not been loaded. Otherwise this is a reference of our own,
    // released below.
    SecretValue* value = secret_item_get_secret(item);
    if (!value)
        return Keychain::internalComponent;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    // The bytes belong to the value, so the sink has to copy what it keeps before it returns.
    sink(reinterpret_cast<const unsigned char*>(bytes), length);
    secret_value_unref(value);
    return Keychain::success;
}

// The error must not be null. Codes are unique only within their domain, so the domain is compared
// first; domains are quarks made at run time, which rules out a switch over them.
Keychain::Status statusOf(const GError* error) {
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_FILE_NOT_FOUND:
            // Stands for a service that cannot be reached: not on the bus, not startable, or not
            // answering.
            return Keychain::missingEntitlement;
        case G_DBUS_ERROR_ACCESS_DENIED:
        case G_DBUS_ERROR_AUTH_FAILED:
            return Keychain::authFailed;
        default:
            return Keychain::internalComponent;
        }
    }
    // GIO's own errors follow the same split: a lost or refused connection reads as an unreachable
    // service, and a cancelled operation as the user's cancel.
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CANCELLED:
            return Keychain::userCanceled;
        case G_IO_ERROR_CLOSED:
        case G_IO_ERROR_NOT_FOUND:
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_TIMED_OUT:
            return Keychain::missingEntitlement;
        default:
            return Keychain::internalComponent;
        }
    }
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        // Reads as foundStatus does for locked items when no prompt is allowed.
        case SECRET_ERROR_IS_LOCKED:
            return Keychain::interactionNotAllowed;
        case SECRET_ERROR_NO_SUCH_OBJECT:
            return Keychain::itemNotFound;
        default:
            return Keychain::internalComponent;
        }
    }
    return Keychain::internalComponent;
}

} // namespace quiventra::SecretServiceItems
