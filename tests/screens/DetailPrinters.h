/*
 * Gives GoogleTest overloads of PrintTo, found by argument type because they share the namespace
 * of the types they print. A section prints its fields through the overload for a field, so what
 * is concealed there stays concealed in a section too.
 */
#pragma once

#include "tests/appmodel/AppTestPrinters.h"

#include "App/screens/menubar/MenuBarModel.h"
#include "App/screens/vault/ItemDetailRules.h"

#include <ostream>

// Readable detail and tray values in failure messages; a concealed value never shows.
namespace quiventra {

// A concealed, sensitive field labelled PIN prints as {PIN: (concealed), sensitive}.
inline void PrintTo(const DetailField& field, std::ostream* os) {
    *os << '{' << field.label.toStdString() << ": "
        << (field.options.concealed ? std::string("(concealed)") : field.value.toStdString());
    if (field.options.monospaced)
        *os << ", mono";
    if (field.options.colorized)
        *os << ", colorized";
    if (field.options.sensitive)
        *os << ", sensitive";
    // The display form is left out for a concealed field, as it would give the value away.
    if (field.options.display && !field.options.concealed)
        *os << ", shown as " << field.options.display->toStdString();
    *os << '}';
}

// Fields follow each other without a separator, each in its own braces.
inline void PrintTo(const DetailSection& section, std::ostream* os) {
    *os << section.title.toStdString() << " [";
    for (const DetailField& field : section.fields)
        PrintTo(field, os);
    *os << ']';
}

inline void PrintTo(const DetailTag& tag, std::ostream* os) {
    *os << tag.text.toStdString() << " (" << tag.systemImage.toStdString() << ')';
}

// A website without a URL to open prints as "example.com -> none".
inline void PrintTo(const DetailWebsite& website, std::ostream* os) {
    *os << website.entry.toStdString() << " -> "
        << (website.openURL ? website.openURL->toString().toStdString() : std::string("none"));
}

inline void PrintTo(const MenuBarModel::CopyButton& button, std::ostream* os) {
    *os << button.identifier.toStdString() << " \"" << button.help.toStdString() << '"';
}

inline void PrintTo(const MenuBarModel::LockedPanel& panel, std::ostream* os) {
    *os << panel.title.toStdString() << " / " << panel.message.toStdString();
}

inline void PrintTo(const MenuBarModel::EmptyResults& empty, std::ostream* os) {
    *os << empty.title.toStdString() << " (" << empty.systemImage.toStdString() << ')';
}

} // namespace quiventra
