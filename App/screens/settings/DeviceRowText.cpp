/*
 * Turns a device into the words and symbol name of its row. Both type lookups go through one
 * table, so a new type needs only a new entry there; each caller picks its own fallback when the
 * search finds nothing.
 */
#include "App/screens/settings/DeviceRowText.h"

#include "App/design/Format.h"

namespace quiventra {

namespace {

struct KnownType {
    const char16_t* type;
    const char* symbol;
    const char* name;
};

constexpr KnownType knownTypes[] = {
    {u"ios", "iphone", "iPhone or iPad"}, {u"macos", "laptopcomputer", "Mac"},
    {u"web", "globe", "Web vault"},       {u"extension", "puzzlepiece.extension", "Browser extension"},
    {u"cli", "terminal", "Command line"},
};

// The result points into the constant table, so it stays valid; null means an unknown type. "ios"
// finds the first entry, "iOS" none.
const KnownType* known(const QString& type) {
    for (const KnownType& entry : knownTypes)
        if (type == QStringView(entry.type))
            return &entry;
    return nullptr;
}

} // namespace

QString DeviceRowText::symbol(const QString& type) {
    const KnownType* entry = known(type);
    return QString::fromLatin1(entry ? entry->symbol : "desktopcomputer");
}

QString DeviceRowText::typeName(const QString& type) {
    if (const KnownType* entry = known(type))
        return QString::fromLatin1(entry->name);
    // An unknown type such as "tvos" is shown as it is.
    return type.isEmpty() ? QStringLiteral("Device") : type;
}

QString DeviceRowText::name(const Device& device) {
    return device.name.isEmpty() ? QStringLiteral("Unnamed device") : device.name;
}

QString DeviceRowText::details(const Device& device) {
    return typeName(device.type) + QStringLiteral(" · last seen ") + Format::date(device.lastSeenAt);
}

} // namespace quiventra
