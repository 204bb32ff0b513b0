#pragma once

#include <QString>
#include <QStringList>

namespace quiventra::Wordlist {

inline constexpr int expectedCount = 7776;

// The EFF large word list from the kit's resources, loaded once per process; empty when the
// resource is missing or unreadable. A short or long list is kept as read: users check the count.
const QStringList& effLarge();

// The words of a list file: the last tab-separated piece of every non-empty line. Empty when the
// file cannot be read as UTF-8.
QStringList load(const QString& path);

// The same for text already read.
QStringList parse(QStringView text);

} // namespace quiventra::Wordlist
