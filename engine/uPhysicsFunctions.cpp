#include "uLibraries.h"

void RegisterPhysicsFunctions() {}
