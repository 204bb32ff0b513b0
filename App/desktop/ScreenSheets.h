#pragma once

#include "App/screens/SheetMakers.h"

namespace quiventra {

class AppModel;

// The makers of the sheets one screen opens over another, for the program and its tests.
SheetMakers::Generator generatorMaker(AppModel& app);
// Its editors open the generator through generatorMaker(app).
SheetMakers::ItemEditor itemEditorMaker(AppModel& app);

} // namespace quiventra
