/*
 * Turns the generated UTF-16 version strings into the about information the windows display.
 */
#include "uProductInfo.h"

#include "uVersionInfo.h"

TAboutInfo ProductInfo() {
    return {QString::fromUtf16(ProductName), QString::fromUtf16(FileDescription),
            QString::fromUtf16(ProductVersion), QString::fromUtf16(CompanyName),
            QString::fromUtf16(Web)};
}
