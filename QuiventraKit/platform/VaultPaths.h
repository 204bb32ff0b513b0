#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace quiventra {
class TrustedFolder;
}

// Where the program keeps its files: "Quiventra" under the user's data directory ($XDG_DATA_HOME).
namespace quiventra::VaultPaths {

// The shared-container name the application's configuration passes to cacheDirectory().
inline constexpr QStringView appGroup = u"group.com.morvanex.quiventra";

// The user's home: $HOME where it is an absolute path, else the user database's entry (as other
// desktop programs find it); empty when neither names one.
QString home();

// Where the private directory lies until a start holds it: "Quiventra" in the user's data directory
// ($XDG_DATA_HOME where it is an absolute path, else ".local/share" in the home). A missing data
// directory is made private (0700), judged from the root down before anything is made
// (TrustedFolder), and one that another user could change is left as it is, for the start to refuse.
// Where there is no home, or the data directory cannot be made or opened, "Quiventra-<uid>" in the
// temporary directory stands in, named for the user so that no other user's program takes it first.
// Never fails, and leaves creating the folder itself to its writers.
struct Location {
    QString folder;
    // Why the temporary directory stands in, where it does.
    struct Fallback {
        QString dataDirectory; // the one that, or whose "Quiventra", could not be made or opened;
                               // empty where no home was found
        int error = 0;         // why (errno), where there is a data directory
        bool operator==(const Fallback&) const = default;
    };
    std::optional<Fallback> fallback;
    bool operator==(const Location&) const = default;
};
Location locate();
// The temporary directory standing in for the folder of `location`, which the start could not make
// or open (`error`, an errno).
Location standInFor(const Location& location, int error);

// The folder of locate(); once a start holds the folder (holdPrivateDirectory), the folder held,
// reached through its descriptor.
QString privateDirectory();

// The directory of the shared cache: on this platform the private directory, whatever the group.
QString cacheDirectory(QStringView appGroup);

// The private directory as the program's start judged and opened it: from now on privateDirectory()
// names that folder, whatever becomes of the names on its path, until the program ends. Once, on the
// main thread, before any worker reads the directory.
void holdPrivateDirectory(std::shared_ptr<const TrustedFolder> folder);

} // namespace quiventra::VaultPaths
