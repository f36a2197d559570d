// SPDX-License-Identifier: GPL-3.0-or-later
#include "uCurl.h"

#include "uError.h"

#include <dlfcn.h>
#include <string>

namespace {

// Resolves one exported symbol and stores it in a pointer of the caller's own type, so each
// binding keeps libcurl's signature; a missing symbol throws EError naming it.
template <typename TFunction>
void Bind(void* Library, TFunction& Function, const char* Name) {
    Function = reinterpret_cast<TFunction>(dlsym(Library, Name));
    if (Function == nullptr)
        throw EError(std::string("libcurl lacks ") + Name);
}

// The library stays loaded for the rest of the run.
TCurl Load() {
    void* Library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (Library == nullptr)
        throw EError(std::string("libcurl could not be loaded: ") + dlerror());
    TCurl Result{};
    decltype(&curl_global_init) GlobalInit = nullptr;
    Bind(Library, GlobalInit, "curl_global_init");
    Bind(Library, Result.EasyInit, "curl_easy_init");
    Bind(Library, Result.EasyCleanup, "curl_easy_cleanup");
    Bind(Library, Result.EasySetopt, "curl_easy_setopt");
    Bind(Library, Result.EasyPerform, "curl_easy_perform");
    Bind(Library, Result.EasyStrerror, "curl_easy_strerror");
    // Runs only after every symbol is bound, so the failure text can come from curl_easy_strerror.
    if (const CURLcode Code = GlobalInit(CURL_GLOBAL_DEFAULT); Code != CURLE_OK)
        throw EError(Result.EasyStrerror(Code));
    return Result;
}

} // namespace

const TCurl& Curl() {
    // A local static is initialised once even when first calls race, and an exception from Load
    // leaves it uninitialised.
    static const TCurl Loaded = Load();
    return Loaded;
}
