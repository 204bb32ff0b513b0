#pragma once

#include <QString>

#include <sys/types.h>

// The system's user and group database (getpwuid_r, getgrgid_r), as the name service switch
// gives it.
namespace quiventra::UserDatabase {

// The user's home as the database names it; empty where it has no entry for the user.
QString homeOf(uid_t user);
// The user's or the group's name; its number where the database has none.
QString userName(uid_t user);
QString groupName(gid_t group);

} // namespace quiventra::UserDatabase
