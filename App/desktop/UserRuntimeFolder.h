#pragma once

#include <QString>

#include <optional>

// The folder of this user's runtime files, such as the instance socket.
namespace quiventra::UserRuntimeFolder {

// $XDG_RUNTIME_DIR where it names a folder; else a folder of this user's own in the temporary
// directory, made private (0700) when missing. None, said in one line on stderr, when that folder
// is not a folder of this user with access for no one else (made by another user, a link, other
// modes): no other user may place or read the user's sockets.
std::optional<QString> path();

} // namespace quiventra::UserRuntimeFolder
