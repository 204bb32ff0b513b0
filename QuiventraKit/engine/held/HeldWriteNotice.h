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

} // namespace quiventra::HeldWriteNotice
