#pragma once

#include "QuiventraKit/engine/held/HeldWrite.h"

#include <QList>
#include <QString>

// What the user is told of held writes (HeldWrite) that still did not reach the server.
namespace quiventra::HeldWriteNotice {

struct Unsent {
    HeldWrite::Kind kind = HeldWrite::Kind::item;
    bool sentBack = false;
    QString name;            // of the item, folder or vault; empty when it has none or is unknown
    QString id;              // of the same, to name it by when it has no name
    QString reason;          // the failure's text for the user
    bool unreadable = false; // what was kept of it did not open as this device's write: not sent
};

// One notice for every write a sync could not send, naming what each changed.
QString text(const QList<Unsent>& unsent);
// One notice for writes that live in memory only, the cache file having refused them, naming what
// each changes (their reasons are not told): quitting before they are sent or saved loses them.
QString notWritten(const QList<Unsent>& writes);
// One notice for held writes the cache file holds that do not read: they are not sent.
QString unreadable(qsizetype count);

} // namespace quiventra::HeldWriteNotice
