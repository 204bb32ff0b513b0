// The keyring on libsecret's asynchronous calls. This file includes no Qt header: libsecret's and
// GLib's headers use the identifier `signals`, which Qt defines as a macro.
//
// Every call runs on the loop's own thread, whose main context is the thread-default there, so that
// libsecret's callbacks, its prompts' signals and the calls' deadlines all come back to that one
// thread: each call is answered once, there, by whichever comes first of its outcome and its
// deadline. A call stuck in a prompt is only a pending callback; the loop goes on serving others.
// Each call opens a service proxy of its own in this context, so that everything GDBus ties to a
// context is this one's, and ends here. The session bus stays open between calls (SessionBusHold),
// from the loop's start on. A call counts as waiting on the user from its prompt's start until the
// prompt ends or the call is answered, whichever comes first.

#include "QuiventraKit/platform/SecretServiceKeychain.h"

#include "QuiventraKit/platform/KeychainPromptWatches.h"
#include "QuiventraKit/platform/SecretServiceItems.h"
#include "QuiventraKit/platform/SecretServicePrompts.h"
#include "QuiventraKit/platform/SessionBusHold.h"

#include <set>
#include <thread>

namespace quiventra {

using namespace SecretServiceItems;

class SecretServiceKeychain::Loop {
public:
    enum class Operation { find, copyData, add, remove, removeEveryAccount };

    struct Call {
        Operation operation = Operation::find;
        Query query;
        bool allowInteraction = false;
        DataSink sink;
        SecretValue* value = nullptr; // what add stores
        Accessibility accessibility = Accessibility::whenUnlockedThisDeviceOnly;
        Reply reply;

        Loop* loop = nullptr;
        GCancellable* cancellable = g_cancellable_new();
        GSource* deadline = nullptr;
        SecretService* service = nullptr;
        bool answered = false;
        bool asking = false; // a prompt of the call is up

        ~Call() {
            if (value)
                secret_value_unref(value);
            if (service)
                g_object_unref(service);
            if (deadline)
                g_source_unref(deadline);
            g_object_unref(cancellable);
        }
    };
    using CallRef = std::shared_ptr<Call>;

    explicit Loop(std::chrono::milliseconds timeout) : m_timeout(timeout) {
        m_thread = std::thread([this] {
            g_main_context_push_thread_default(m_context);
            m_bus.connect();
            g_main_loop_run(m_loop);
            // What GDBus still frees from this context, such as the data of ended signal
            // subscriptions and name watches of prompts.
            while (g_main_context_iteration(m_context, FALSE)) {
            }
            g_main_context_pop_thread_default(m_context);
        });
    }

    ~Loop() {
        g_main_context_invoke_full(m_context, G_PRIORITY_DEFAULT, shutDown, this, nullptr);
        m_thread.join();
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

    static CallRef call(Operation operation, const Query& query, Reply reply) {
        auto made = std::make_shared<Call>();
        made->operation = operation;
        made->query = query;
        made->reply = std::move(reply);
        return made;
    }

    // From any thread: the call begins on the loop's thread.
    void start(CallRef call) {
        call->loop = this;
        g_main_context_invoke_full(m_context, G_PRIORITY_DEFAULT, begin, hold(call), drop);
    }

    std::shared_ptr<void> watchPrompts(PromptWatch watch) { return m_prompts.add(std::move(watch)); }

private:
    // A call held by a GLib callback's data.
    static gpointer hold(const CallRef& call) { return new CallRef(call); }
    static CallRef take(gpointer data) {
        std::unique_ptr<CallRef> held(static_cast<CallRef*>(data));
        return std::move(*held);
    }
    static void drop(gpointer data) { delete static_cast<CallRef*>(data); }

    struct Error {
        GError* error = nullptr;
        ~Error() { g_clear_error(&error); }
    };

    static gboolean begin(gpointer data) {
        const CallRef call = *static_cast<CallRef*>(data);
        Loop& loop = *call->loop;
        loop.m_waiting.insert(call);
        call->deadline = g_timeout_source_new(guint(loop.m_timeout.count()));
        g_source_set_callback(call->deadline, onDeadline, hold(call), drop);
        g_source_attach(call->deadline, loop.m_context);
        // A service proxy of the call's own, rather than libsecret's shared one: it follows
        // whichever keyring owns the name now, and it ends on this thread with the call.
        secret_service_open(SecretServicePrompts::watchedServiceType(), nullptr, SECRET_SERVICE_NONE,
                            call->cancellable, onService, hold(call));
        return G_SOURCE_REMOVE;
    }

    static void answer(const CallRef& call, Status status) {
        if (call->answered)
            return;
        call->answered = true;
        stopAsking(*call);
        g_source_destroy(call->deadline);
        call->loop->m_waiting.erase(call);
        const Reply reply = std::move(call->reply);
        call->sink = nullptr;
        reply(status);
    }

    // A prompt of the call began or ended (the loop's thread).
    static void promptChanged(const std::weak_ptr<Call>& weak, bool up) {
        const CallRef call = weak.lock();
        if (!call)
            return;
        if (!up)
            return stopAsking(*call);
        if (call->answered || call->asking)
            return;
        call->asking = true;
        call->loop->m_prompts.began();
    }

    static void stopAsking(Call& call) {
        if (!call.asking)
            return;
        call.asking = false;
        call.loop->m_prompts.ended();
    }

    // Unanswered in time: as if no keyring were there. libsecret dismisses a prompt it waits on;
    // the keyring may ignore that too.
    static gboolean onDeadline(gpointer data) {
        const CallRef call = *static_cast<CallRef*>(data);
        answer(call, missingEntitlement);
        g_cancellable_cancel(call->cancellable);
        return G_SOURCE_REMOVE;
    }

    static gboolean shutDown(gpointer data) {
        Loop& loop = *static_cast<Loop*>(data);
        const std::set<CallRef> waiting = loop.m_waiting;
        for (const CallRef& call : waiting) {
            answer(call, missingEntitlement);
            g_cancellable_cancel(call->cancellable);
        }
        loop.m_bus.release();
        g_main_loop_quit(loop.m_loop);
        return G_SOURCE_REMOVE;
    }

    static void onService(GObject*, GAsyncResult* result, gpointer data) {
        const CallRef call = take(data);
        Error e;
        call->service = secret_service_open_finish(result, &e.error);
        if (call->answered)
            return;
        if (!call->service)
            return answer(call, missingEntitlement);
        call->loop->m_bus.keep(g_dbus_proxy_get_connection(G_DBUS_PROXY(call->service)));
        const std::weak_ptr<Call> weak = call;
        SecretServicePrompts::setWatch(call->service, [weak](bool up) { promptChanged(weak, up); });
        GHashTable* lookup = call->operation == Operation::removeEveryAccount ? serviceAttributes(call->query)
                                                                              : attributes(call->query);
        if (call->operation == Operation::remove || call->operation == Operation::removeEveryAccount) {
            secret_service_clear(call->service, &schema(), lookup, call->cancellable, onCleared, hold(call));
        } else {
            secret_service_search(call->service, &schema(), lookup, searchFlags(*call), call->cancellable,
                                  onSearched, hold(call));
        }
        g_hash_table_unref(lookup);
    }

    static SecretSearchFlags searchFlags(const Call& call) {
        switch (call.operation) {
        case Operation::copyData:
            return SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
        case Operation::find:
            if (call.allowInteraction)
                return SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);
            return SECRET_SEARCH_ALL;
        default:
            return SECRET_SEARCH_ALL;
        }
    }

    static void onSearched(GObject*, GAsyncResult* result, gpointer data) {
        const CallRef call = take(data);
        Error e;
        GList* items = secret_service_search_finish(call->service, result, &e.error);
        const std::unique_ptr<GList, void (*)(GList*)> owned(
            items, [](GList* list) { g_list_free_full(list, g_object_unref); });
        if (call->answered)
            return;
        if (e.error)
            return answer(call, statusOf(e.error));
        switch (call->operation) {
        case Operation::find:
            return answer(call, foundStatus(items, call->allowInteraction));
        case Operation::add:
            if (items)
                return answer(call, duplicateItem); // locked or not
            return store(call);
        default:
            return answer(call, readSecret(items, call->sink));
        }
    }

    static void store(const CallRef& call) {
        GHashTable* stored = attributes(call->query, call->accessibility);
        secret_service_store(call->service, &schema(), stored, SECRET_COLLECTION_DEFAULT,
                             label(call->query).c_str(), call->value, call->cancellable, onStored,
                             hold(call));
        g_hash_table_unref(stored);
    }

    static void onStored(GObject*, GAsyncResult* result, gpointer data) {
        const CallRef call = take(data);
        Error e;
        const gboolean stored = secret_service_store_finish(call->service, result, &e.error);
        if (call->answered)
            return;
        if (e.error)
            return answer(call, statusOf(e.error));
        answer(call, stored ? success : internalComponent);
    }

    static void onCleared(GObject*, GAsyncResult* result, gpointer data) {
        const CallRef call = take(data);
        Error e;
        const gboolean removed = secret_service_clear_finish(call->service, result, &e.error);
        if (call->answered)
            return;
        if (e.error)
            return answer(call, statusOf(e.error));
        answer(call, removed ? success : itemNotFound);
    }

    GMainContext* m_context = g_main_context_new();
    GMainLoop* m_loop = g_main_loop_new(m_context, FALSE);
    std::chrono::milliseconds m_timeout;
    std::set<CallRef> m_waiting; // the loop's thread only
    SessionBusHold m_bus;        // likewise
    KeychainPromptWatches m_prompts;
    std::thread m_thread;
};

SecretServiceKeychain::SecretServiceKeychain(std::chrono::milliseconds answerTimeout)
    : m_loop(std::make_unique<Loop>(answerTimeout)) {}

SecretServiceKeychain::~SecretServiceKeychain() = default;

void SecretServiceKeychain::findAsync(const Query& query, bool allowInteraction, Reply reply) {
    Loop::CallRef call = Loop::call(Loop::Operation::find, query, std::move(reply));
    call->allowInteraction = allowInteraction;
    m_loop->start(std::move(call));
}

void SecretServiceKeychain::copyDataAsync(const Query& query, DataSink sink, Reply reply) {
    Loop::CallRef call = Loop::call(Loop::Operation::copyData, query, std::move(reply));
    call->sink = std::move(sink);
    m_loop->start(std::move(call));
}

void SecretServiceKeychain::addAsync(const Query& query, const unsigned char* data, std::size_t size,
                                     Accessibility accessibility, Reply reply) {
    Loop::CallRef call = Loop::call(Loop::Operation::add, query, std::move(reply));
    call->value =
        secret_value_new(reinterpret_cast<const gchar*>(data), gssize(size), "application/octet-stream");
    call->accessibility = accessibility;
    m_loop->start(std::move(call));
}

void SecretServiceKeychain::removeAsync(const Query& query, Reply reply) {
    m_loop->start(Loop::call(Loop::Operation::remove, query, std::move(reply)));
}

std::shared_ptr<void> SecretServiceKeychain::watchPrompts(PromptWatch watch) {
    return m_loop->watchPrompts(std::move(watch));
}

void SecretServiceKeychain::removeEveryAccountAsync(const std::string& service, Reply reply) {
    m_loop->start(
        Loop::call(Loop::Operation::removeEveryAccount, {service, {}, std::nullopt}, std::move(reply)));
}

} // namespace quiventra
