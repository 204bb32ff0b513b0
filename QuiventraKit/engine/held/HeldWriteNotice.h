#pragma once

#include "QuiventraKit/engine/held/HeldWrite.h"

#include <QList>
#include <QString>

// What the user is told of held writes (HeldWrite) that still did not reach the server.
namespace quiventra::HeldWriteNotice {

struct Unsent {
    HeldWrite::Kind kind = HeldWrite::Kind::item;
    bool sentBack = false;
    QString name;   // of the item, folder or vault; empty when it has none or is unreadable
    QString reason; // the failure's text for the user
};

// One notice for every write a sync could not send, naming what each changed.
QString text(const QList<Unsent>& unsent);

} // namespace quiventra::HeldWriteNotice
