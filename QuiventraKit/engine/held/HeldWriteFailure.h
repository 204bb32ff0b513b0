#pragma once

#include <QString>

#include <exception>

// How the failure of a write that is to be held, or sent again, is judged and told.
namespace quiventra::HeldWriteFailure {

// A failure the same write may not meet later: no network, a server busy or failing, or this
// device's own wait after an earlier refusal.
bool mayPassLater(const std::exception& failure);
// The failure's text for the user.
QString reason(const std::exception& failure);

} // namespace quiventra::HeldWriteFailure
