// The program's version information as the windows show it. A unit of its own because the
// generated version information and the foundation's folder names (uFiles) both name
// InternalName and CompanyName, so no source can include the two.
#pragma once

#include "uAbout.h"

// Product name, file description, product version, company and web address.
TAboutInfo ProductInfo();
