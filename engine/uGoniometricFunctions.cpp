#include "uLibraries.h"

void RegisterGoniometricFunctions() {}
