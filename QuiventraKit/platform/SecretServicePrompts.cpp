// A prompt is the keyring asking the user (to unlock or create a collection); libsecret runs every
// prompt of a service through the service class's prompt call, which this subclass wraps. It
// includes no Qt header, for the reason SecretServiceKeychain.cpp gives.

#include "QuiventraKit/platform/SecretServicePrompts.h"

#include <memory>

namespace quiventra::SecretServicePrompts {

namespace {

struct WatchedService {
    SecretService parent;
};
struct WatchedServiceClass {
    SecretServiceClass parent;
};

G_DEFINE_TYPE(WatchedService, watched_service, SECRET_TYPE_SERVICE)

const char* const watchKey = "quiventra-prompt-watch";

// A prompt under way: whom libsecret asked to tell when it ends, and the watch to tell first.
struct Running {
    GAsyncReadyCallback callback;
    gpointer userData;
    Watch watch;
};

void promptEnded(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Running> running(static_cast<Running*>(data));
    if (running->watch)
        running->watch(false);
    running->callback(source, result, running->userData);
}

void promptAsync(SecretService* self, SecretPrompt* prompt, const GVariantType* returnType,
                 GCancellable* cancellable, GAsyncReadyCallback callback, gpointer userData) {
    const auto* watch = static_cast<const Watch*>(g_object_get_data(G_OBJECT(self), watchKey));
    auto* running = new Running{callback, userData, watch ? *watch : Watch()};
    if (running->watch)
        running->watch(true);
    // The parent's finish reads the result, which its own call makes for this service.
    SECRET_SERVICE_CLASS(watched_service_parent_class)
        ->prompt_async(self, prompt, returnType, cancellable, promptEnded, running);
}

void watched_service_class_init(WatchedServiceClass* type) {
    type->parent.prompt_async = promptAsync;
}

void watched_service_init(WatchedService*) {}

} // namespace

GType watchedServiceType() {
    return watched_service_get_type();
}

void setWatch(SecretService* service, Watch watch) {
    g_object_set_data_full(G_OBJECT(service), watchKey, new Watch(std::move(watch)),
                           [](gpointer data) { delete static_cast<Watch*>(data); });
}

} // namespace quiventra::SecretServicePrompts
