#include "uLibraries.h"

void RegisterEloFunctions() {}
