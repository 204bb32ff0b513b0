#include "BusMessageCache.h"

#include <array>
#include <dbus/dbus.h>

namespace quiventra::BusMessageCache {
namespace {

// How many released messages libdbus keeps (MAX_MESSAGE_CACHE_SIZE in dbus-message.c, 5 since its
// first release), with room to spare: a message made while none is kept is simply a new one.
constexpr int keptMessages = 8;

// Longer than the body of any reply of the helper's that holds a secret (an array of 32 bytes and its
// length), so a message made from a kept one writes over all of that body.
constexpr char filler[] = "................................................................";

} // namespace

void scrub() {
    std::array<DBusMessage*, keptMessages> taken = {};
    const char* text = filler;
    // A new message is made from a kept one while any is kept; its body is written from the start.
    for (DBusMessage*& message : taken) {
        message = dbus_message_new_signal("/", "org.quiventra.Enclave1", "Scrub");
        if (message)
            dbus_message_append_args(message, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
    }
    for (DBusMessage* message : taken)
        if (message)
            dbus_message_unref(message);
}

} // namespace quiventra::BusMessageCache
