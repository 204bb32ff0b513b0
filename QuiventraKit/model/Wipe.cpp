#include "QuiventraKit/model/Wipe.h"

#include "QuiventraKit/model/json/JSONValue.h"

#include <sodium.h>

namespace quiventra::Wipe {

namespace {

// The whole allocation of a Qt buffer, from the room before its first element to the end of its
// capacity; nothing for static or borrowed data, which has no allocation of its own.
template <class T> void zeroAllocation(const QArrayDataPointer<T>& d) noexcept {
    if (!d.isMutable())
        return;
    bytes(const_cast<T*>(d.data()) - d.freeSpaceAtBegin(),
          static_cast<std::size_t>(d.constAllocatedCapacity()) * sizeof(T));
}

template <class Text> void releaseText(Text& text) noexcept {
    if (text.isDetached())
        zeroAllocation(text.data_ptr());
    text = Text();
}

void releaseValue(JSONValue& value) noexcept;

void releaseArray(JSONArray& array) noexcept {
    if (array.isDetached())
        for (JSONValue& element : array)
            releaseValue(element);
    array = JSONArray();
}

void releaseValue(JSONValue& value) noexcept {
    // A string is reached through its read-only view; the value itself is ours to change.
    if (const QByteArray* utf8 = value.asUtf8())
        release(const_cast<QByteArray&>(*utf8));
    else if (JSONArray* array = value.asArray())
        releaseArray(*array);
    else if (JSONObject* object = value.asObject())
        release(*object);
}

} // namespace

void bytes(void* data, std::size_t size) noexcept {
    if (data && size > 0)
        sodium_memzero(data, size);
}

void release(QString& text) noexcept {
    releaseText(text);
}

void release(QByteArray& bytes) noexcept {
    releaseText(bytes);
}

void release(std::string& text) noexcept {
    bytes(text.data(), text.capacity());
    text.clear();
    text.shrink_to_fit();
}

void release(JSONObject& object) noexcept {
    for (const JSONObject::Entry& entry : object)
        releaseValue(const_cast<JSONValue&>(entry.value));
    object = JSONObject();
}

void inPlace(const QString& text) noexcept {
    zeroAllocation(text.data_ptr());
}

void inPlace(const QByteArray& bytes) noexcept {
    zeroAllocation(const_cast<QByteArray&>(bytes).data_ptr()); // Qt 6.4 gives it only from a mutable array
}

} // namespace quiventra::Wipe
