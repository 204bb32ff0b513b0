#pragma once

#include <QString>

#include <sys/types.h>
#include <variant>

namespace quiventra {

// A folder of this user's that no other user can change, opened along its whole path and held
// open. From the root down every folder on the way must be root's or the user's, and none may be
// writable by its group or by everyone, except a sticky one whose next step is root's or the user's
// (no other user may rename or remove that step there): the rule by which OpenSSH trusts its files.
// Links are followed one step at a time, each judged as a step: a link of another user is never
// followed. The folder itself must be the user's. Each step is judged on what was opened, not on
// a second look at its name, and what is written later goes through the folder held (path() and
// what lies below it reach that folder whatever happens to the names on the way since), so that
// what was judged is what is used. For example:
//
//     const auto opened = TrustedFolder::open(folder, TrustedFolder::Access::othersMayRead);
//     if (const auto* held = std::get_if<TrustedFolder>(&opened))
//         AtomicFile::write(bytes, held->path() + "/file", held->path());
class TrustedFolder {
public:
    enum class Access {
        othersMayRead, // the folder writable by the user alone
        userAlone,     // the folder exactly 0700
    };
    // Why a step is not trusted; `step` is the path of that folder or link, as the walk found it.
    struct Refusal {
        enum class Cause {
            ownedByAnother,     // a folder whose owner is neither root nor the user
            linkOfAnother,      // a link whose owner is neither root nor the user
            writableByGroup,    // a folder its group may write to
            writableByEveryone, // a folder everyone may write to
            openToOthers,       // the folder itself opens to others beyond what `Access` allows
        };
        Cause cause;
        QString step;
        uid_t owner = 0;
        gid_t group = 0;
        bool operator==(const Refusal&) const = default;
    };
    // Nothing to judge: a step is missing (and could not be made), is no folder, loops, or
    // cannot be opened; `error` is the errno.
    struct Unreachable {
        int error = 0;
    };
    using Opened = std::variant<TrustedFolder, Refusal, Unreachable>;

    // Opens the absolute `folder`; missing folders on the way and the folder itself are made,
    // private to the user (0700), each inside a folder already judged and never through a link, so
    // that nothing is ever made inside a folder that is refused.
    static Opened open(const QString& folder, Access access);

    TrustedFolder(TrustedFolder&& other) noexcept;
    TrustedFolder& operator=(TrustedFolder&& other) noexcept;
    TrustedFolder(const TrustedFolder&) = delete;
    TrustedFolder& operator=(const TrustedFolder&) = delete;
    ~TrustedFolder();

    // The folder as named when it was opened.
    const QString& name() const { return m_name; }
    // A short path that reaches the folder held ("/proc/self/fd/N"), short enough for a socket's
    // address, whatever the length of its name.
    QString path() const;

private:
    TrustedFolder(int descriptor, QString name);

    int m_descriptor = -1;
    QString m_name;
};

} // namespace quiventra
