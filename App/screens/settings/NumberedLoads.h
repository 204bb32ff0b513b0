#pragma once

#include <QtGlobal>

namespace quiventra {

// Numbers the loads of a list, so that only the reply to the newest is used: a reply to an older
// load, which may come after the newest's, is dropped.
class NumberedLoads {
public:
    // A new load, now the newest; its number.
    qint64 start() { return ++m_newest; }
    bool isNewest(qint64 number) const { return number == m_newest; }

private:
    qint64 m_newest = 0;
};

} // namespace quiventra
