#include "QuiventraKit/platform/UserDatabase.h"

#include <QFile>

#include <cerrno>
#include <optional>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace quiventra::UserDatabase {

namespace {

// The field `read` takes from the entry that `find` (getpwuid_r, getgrgid_r) gives for `id`, in a
// buffer grown until the entry fits; none where the database has no entry.
template <typename Entry, typename Id, typename Find, typename Read>
std::optional<QString> field(Id id, Find find, Read read) {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? std::size_t(suggested) : 16384);
    Entry entry{};
    Entry* found = nullptr;
    while (find(id, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found)
        return std::nullopt;
    return read(*found);
}

} // namespace

QString homeOf(uid_t user) {
    return field<passwd>(user, ::getpwuid_r,
                         [](const passwd& entry) { return QFile::decodeName(entry.pw_dir); })
        .value_or(QString());
}

QString userName(uid_t user) {
    return field<passwd>(user, ::getpwuid_r,
                         [](const passwd& entry) { return QFile::decodeName(entry.pw_name); })
        .value_or(QString::number(user));
}

QString groupName(gid_t group) {
    return field<struct group>(group, ::getgrgid_r,
                               [](const struct group& entry) { return QFile::decodeName(entry.gr_name); })
        .value_or(QString::number(group));
}

} // namespace quiventra::UserDatabase
