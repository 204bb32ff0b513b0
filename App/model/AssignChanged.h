#pragma once

#include <utility>

namespace quiventra {

// Stores `value` in `field` when it differs, and tells whether it did: the state the models hold
// notifies only when it changed. For example:
//
//     if (assignChanged(m_email, std::move(email)))
//         emit changed();
template <typename T> [[nodiscard]] bool assignChanged(T& field, T value) {
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace quiventra
