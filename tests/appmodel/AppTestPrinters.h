/*
 * Gives Google Test readable text for filters and optionals in failure messages. It finds these
 * functions by the namespace of the printed type, so each has to stand in that namespace.
 */
#pragma once

#include "tests/support/QtPrinters.h"

#include "App/model/VaultFilter.h"

#include <optional>
#include <ostream>

// Readable app values in test failure messages.
namespace quiventra {

inline void PrintTo(const VaultFilter& filter, std::ostream* os) {
    // The name is picked by index, so this list must keep the order of VaultFilter::Case.
    static const char* const names[] = {"all", "favorites", "type", "vault", "folder", "noFolder"};
    *os << names[static_cast<int>(filter.which())];
    if (filter.which() == VaultFilter::Case::type)
        *os << '(' << filter.itemType().rawValue().toStdString() << ')';
    else if (!filter.id().isEmpty())
        *os << '(' << filter.id().toStdString() << ')';
}

} // namespace quiventra

namespace std {

template <typename T> void PrintTo(const optional<T>& value, ostream* os) {
    if (!value) {
        *os << "none";
        return;
    }
    using ::PrintTo;
    using quiventra::PrintTo;
    // The call is unqualified so that overloads for the contained type are found as well.
    PrintTo(*value, os);
}

} // namespace std
