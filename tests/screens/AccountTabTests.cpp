#include "SettingsWindowFixture.h"
