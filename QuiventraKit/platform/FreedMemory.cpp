#include "QuiventraKit/platform/FreedMemory.h"

#include <QThreadPool>

#include <malloc.h>

namespace quiventra::FreedMemory {

void returnToSystem() {
    QThreadPool::globalInstance()->start([] {
        malloc_trim(0); // every arena, and the whole free pages within them
    });
}

} // namespace quiventra::FreedMemory
