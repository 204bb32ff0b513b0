#include "QuiventraKit/platform/FreedMemory.h"

#include <malloc.h>

namespace quiventra::FreedMemory {

void returnToSystem() {
    malloc_trim(0); // every arena, and the whole free pages within them
}

} // namespace quiventra::FreedMemory
