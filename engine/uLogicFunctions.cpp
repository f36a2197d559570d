#include "uLibraries.h"

void RegisterLogicFunctions() {}
