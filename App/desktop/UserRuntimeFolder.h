#pragma once

#include "QuiventraKit/platform/TrustedFolder.h"

#include <optional>

// The folder of this user's runtime files, such as the instance socket.
namespace quiventra::UserRuntimeFolder {

// $XDG_RUNTIME_DIR where it names a folder; else a folder of this user's own in the temporary directory
// ("quiventra-<uid>"), made private (0700) when missing. Opened and held as a TrustedFolder that
// only this user may enter (0700): no other user may place or read the user's sockets. None, said
// in one line on stderr, where that folder is not trusted so.
std::optional<TrustedFolder> open();

} // namespace quiventra::UserRuntimeFolder
