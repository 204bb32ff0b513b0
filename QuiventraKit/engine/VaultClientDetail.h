#pragma once

// Helpers shared by the engine's source files; not part of the kit's interface.

#include "QuiventraKit/api/APIClient.h"

#include <QCoro/QCoroTask>

namespace quiventra {

// Signs a token out on the client's server; the outcome, failure included, is ignored.
QCoro::Task<> signOutQuietly(APIClient client, QString token);

} // namespace quiventra
