/*
 * Reads a device record leniently: only the id is needed, and the other fields fall back to empty
 * text or false.
 */
#include "QuiventraKit/api/Device.h"

#include "QuiventraKit/api/WireReader.h"

namespace quiventra {

Device Device::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    Device device;
    const JSONValue* id = Wire::find(o, "id");
    if (!id)
        throw WireDecodingError("missing id");
    // Text is tried first, then an integer, so "42" and 42 both end as "42". An error from the
    // second attempt leaves fromJSON.
    try {
        device.id = Wire::text(*id);
    } catch (const WireDecodingError&) {
        device.id = QString::number(Wire::integer(*id)); // some servers number their devices
    }
    device.name = Wire::textOr(o, "name", {});
    device.type = Wire::textOr(o, "type", {});
    device.createdAt = Wire::textOr(o, "createdAt", {});
    device.lastSeenAt = Wire::textOr(o, "lastSeenAt", {});
    device.current = Wire::flagOr(o, "current", false);
    return device;
}

} // namespace quiventra
