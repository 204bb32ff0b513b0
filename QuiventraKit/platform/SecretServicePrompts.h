#pragma once

// GLib and libsecret types: for the libsecret files of this folder only, which include no Qt header.

#include <libsecret/secret.h>

#include <functional>

namespace quiventra::SecretServicePrompts {

// Told true as a prompt of the service begins and false as it ends, on the thread of the service's
// main context.
using Watch = std::function<void(bool asking)>;

// The type of a service proxy (for secret_service_open) that is libsecret's own, except that each
// of its prompts is reported to the watch set on it.
GType watchedServiceType();
// Sets the watch of a service of that type; it lives as long as the service.
void setWatch(SecretService* service, Watch watch);

} // namespace quiventra::SecretServicePrompts
