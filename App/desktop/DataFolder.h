#pragma once

#include <QString>

// The folder of the program's data (the cache, the session, the instance lock) as a start finds it.
namespace quiventra::DataFolder {

// Makes the folder, private to the user (0700), where it is missing; then whether the program may
// use it: only when it is this user's, no one else may write to it, and no link of another user's
// leads to it. Anyone else who may write there could rename or remove the files in it (a folder
// under a shared temporary directory, say, that another user made first). Where nothing could be
// made, nothing is there to refuse, and the writers report what fails.
bool prepare(const QString& folder);

} // namespace quiventra::DataFolder
