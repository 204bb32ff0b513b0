// The keyring on libsecret. This file includes no Qt header: libsecret's and GLib's headers use the
// identifier `signals`, which Qt defines as a macro.

#include "QuiventraKit/platform/SecretServiceKeychain.h"

#include <libsecret/secret.h>

namespace quiventra {
namespace {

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

// Owners of GLib values, so that every path releases them.
struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder() { g_clear_error(&error); }
};

struct Attributes {
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    explicit Attributes(const Keychain::Query& query) {
        insert("service", query.service);
        insert("account", query.account);
        if (query.group)
            insert("group", *query.group);
    }
    ~Attributes() { g_hash_table_unref(table); }
    void insert(const char* key, const std::string& value) {
        g_hash_table_insert(table, g_strdup(key), g_strndup(value.data(), value.size()));
    }
};

struct ItemList {
    GList* items = nullptr;
    ~ItemList() { g_list_free_full(items, g_object_unref); }
};

struct ServiceHolder {
    SecretService* service = nullptr;
    ~ServiceHolder() {
        if (service)
            g_object_unref(service);
    }
};

// A failure to reach the service at all stands for the missing entitlement: no keyring answers.
Keychain::Status statusOf(const GError* error) {
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_FILE_NOT_FOUND:
            return Keychain::missingEntitlement;
        case G_DBUS_ERROR_ACCESS_DENIED:
        case G_DBUS_ERROR_AUTH_FAILED:
            return Keychain::authFailed;
        default:
            return Keychain::internalComponent;
        }
    }
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CANCELLED:
            return Keychain::userCanceled;
        case G_IO_ERROR_CLOSED:
        case G_IO_ERROR_NOT_FOUND:
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_CONNECTION_CLOSED:
            return Keychain::missingEntitlement;
        default:
            return Keychain::internalComponent;
        }
    }
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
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

const char* accessibilityName(Keychain::Accessibility accessibility) {
    switch (accessibility) {
    case Keychain::Accessibility::whenUnlockedThisDeviceOnly:
        return "whenUnlockedThisDeviceOnly";
    case Keychain::Accessibility::afterFirstUnlockThisDeviceOnly:
        return "afterFirstUnlockThisDeviceOnly";
    }
    return "whenUnlockedThisDeviceOnly";
}

Keychain::Status connect(ServiceHolder& holder) {
    ErrorHolder e;
    holder.service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &e.error);
    return holder.service ? Keychain::success : Keychain::missingEntitlement;
}

Keychain::Status search(const Keychain::Query& query, SecretSearchFlags flags, ItemList& list) {
    ServiceHolder holder;
    if (const Keychain::Status status = connect(holder); status != Keychain::success)
        return status;
    Attributes attributes(query);
    ErrorHolder e;
    list.items =
        secret_service_search_sync(holder.service, &schema(), attributes.table, flags, nullptr, &e.error);
    if (e.error)
        return statusOf(e.error);
    return list.items ? Keychain::success : Keychain::itemNotFound;
}

} // namespace

Keychain::Status SecretServiceKeychain::find(const Query& query, bool allowInteraction) {
    ItemList list;
    const SecretSearchFlags flags =
        allowInteraction ? SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK) : SECRET_SEARCH_ALL;
    if (const Status status = search(query, flags, list); status != success)
        return status;
    for (GList* it = list.items; it; it = it->next) {
        if (!secret_item_get_locked(SECRET_ITEM(it->data)))
            return success;
    }
    // Only locked items: without interaction that is the keyring's refusal; with it, the user
    // dismissed the unlock prompt.
    return allowInteraction ? userCanceled : interactionNotAllowed;
}

Keychain::Status SecretServiceKeychain::copyData(const Query& query, const DataSink& sink) {
    ItemList list;
    const auto flags = SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
    if (const Status status = search(query, flags, list); status != success)
        return status;
    SecretItem* item = SECRET_ITEM(list.items->data);
    if (secret_item_get_locked(item))
        return userCanceled;
    SecretValue* value = secret_item_get_secret(item);
    if (!value)
        return internalComponent;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    sink(reinterpret_cast<const unsigned char*>(bytes), length);
    secret_value_unref(value);
    return success;
}

Keychain::Status SecretServiceKeychain::add(const Query& query, const unsigned char* data, std::size_t size,
                                            Accessibility accessibility) {
    const Status existing = find(query, false);
    if (existing == success || existing == interactionNotAllowed)
        return duplicateItem;
    if (existing != itemNotFound)
        return existing;
    Attributes attributes(query);
    attributes.insert("accessible", accessibilityName(accessibility));
    std::string label = "Quiventra " + query.service + " (" + query.account + ")";
    SecretValue* value =
        secret_value_new(reinterpret_cast<const gchar*>(data), gssize(size), "application/octet-stream");
    ServiceHolder holder;
    ErrorHolder e;
    if (const Status status = connect(holder); status != success) {
        secret_value_unref(value);
        return status;
    }
    const gboolean stored =
        secret_service_store_sync(holder.service, &schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                  label.c_str(), value, nullptr, &e.error);
    secret_value_unref(value);
    if (e.error)
        return statusOf(e.error);
    return stored ? success : internalComponent;
}

Keychain::Status SecretServiceKeychain::remove(const Query& query) {
    ServiceHolder holder;
    if (const Status status = connect(holder); status != success)
        return status;
    Attributes attributes(query);
    ErrorHolder e;
    const gboolean removed =
        secret_service_clear_sync(holder.service, &schema(), attributes.table, nullptr, &e.error);
    if (e.error)
        return statusOf(e.error);
    return removed ? success : itemNotFound;
}

} // namespace quiventra
