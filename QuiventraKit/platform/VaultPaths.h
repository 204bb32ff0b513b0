#pragma once

#include <QString>
#include <QStringView>

// Where the program keeps its files: "Quiventra" under the user's data directory ($XDG_DATA_HOME).
namespace quiventra::VaultPaths {

// The shared-container name the application's configuration passes to cacheDirectory().
inline constexpr QStringView appGroup = u"group.com.morvanex.quiventra";

// The user's data directory (created when missing) with "Quiventra" appended; the temporary directory
// stands in when there is none. Never fails, and leaves creating "Quiventra" itself to its writers.
QString privateDirectory();

// The directory of the shared cache: on this platform the private directory, whatever the group.
QString cacheDirectory(QStringView appGroup);

} // namespace quiventra::VaultPaths
