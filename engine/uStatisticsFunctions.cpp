#include "uLibraries.h"

void RegisterStatisticsFunctions() {}
