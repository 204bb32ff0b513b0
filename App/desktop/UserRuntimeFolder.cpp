/*
 * Picks one folder path, has TrustedFolder open it for this user alone, and returns the held
 * folder or says on stderr why there is none.
 */
#include "App/desktop/UserRuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace quiventra::UserRuntimeFolder {

std::optional<TrustedFolder> open() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The path is settled before opening: when $XDG_RUNTIME_DIR names a folder that is then
    // refused, the temporary directory is not tried in its place.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir(QDir::tempPath()).filePath(QStringLiteral("quiventra-%1").arg(getuid()));
    TrustedFolder::Opened opened = TrustedFolder::open(folder, TrustedFolder::Access::userAlone);
    if (auto* held = std::get_if<TrustedFolder>(&opened))
        return std::move(*held);
    // Named so that the encoded bytes stay alive while fprintf reads them.
    const QByteArray encoded = QFile::encodeName(folder);
    if (const auto* unreachable = std::get_if<TrustedFolder::Unreachable>(&opened))
        std::fprintf(stderr, "Quiventra: cannot open %s (%s); no instance socket is used there.\n",
                     encoded.constData(), std::strerror(unreachable->error));
    else
        std::fprintf(stderr,
                     "Quiventra: %s is not this user's private folder; no instance socket is used there.\n",
                     encoded.constData());
    return std::nullopt;
}

} // namespace quiventra::UserRuntimeFolder
