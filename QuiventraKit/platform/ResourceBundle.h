#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace quiventra {

// The kit's resource folder: "share/quiventra" in the first of the executable's directory and its
// ancestors that holds one. The build puts it at the top of the build tree; an installed program
// finds it under its prefix (bin/../share/quiventra). A missing folder or file gives no address, and
// each user answers with its own error.
class ResourceBundle {
public:
    static constexpr const char* relativePath = "share/quiventra";

    // The folder, located once per process from the running executable; empty when there is none.
    static const QString& directory();

    // The address of a resource by name and extension ("eff_large_wordlist", "txt"), when present.
    static std::optional<QString> path(QStringView name, QStringView extension);

    // The resource folder seen from startDirectory (searched upward); empty when there is none.
    static QString locate(const QString& startDirectory);
};

} // namespace quiventra
