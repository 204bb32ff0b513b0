#pragma once

// How the keyring's items look in the Secret Service and how its errors read. GLib and libsecret
// types: for the libsecret files of this folder only, which include no Qt header.

#include "QuiventraKit/security/Keychain.h"

#include <libsecret/secret.h>

#include <string>

namespace quiventra::SecretServiceItems {

// The schema of every item: service, account, group and accessible, all strings.
const SecretSchema& schema();

// The lookup attributes of a query (a new table, to be unreferenced).
GHashTable* attributes(const Keychain::Query& query);
// The lookup attributes of every item of the query's service (a new table, to be unreferenced).
GHashTable* serviceAttributes(const Keychain::Query& query);
// The attributes an added item carries: the query's and its accessibility.
GHashTable* attributes(const Keychain::Query& query, Keychain::Accessibility accessibility);

// The label the keyring shows for an added item.
std::string label(const Keychain::Query& query);

// What a search without loading secrets found: success when an item is unlocked. Only locked
// items: without interaction that is the keyring's refusal; with it, the user dismissed the unlock
// prompt.
Keychain::Status foundStatus(GList* items, bool allowInteraction);
// Hands the secret of the first item found, with its secret loaded, to the sink.
Keychain::Status readSecret(GList* items, const Keychain::DataSink& sink);

// The status a failed call stands for. A failure to reach the service at all stands for the
// missing entitlement: no keyring answers.
Keychain::Status statusOf(const GError* error);

} // namespace quiventra::SecretServiceItems
