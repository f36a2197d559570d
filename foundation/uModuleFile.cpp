// SPDX-License-Identifier: GPL-3.0-or-later
#include "uModuleFile.h"

#include "uError.h"

#include <dlfcn.h>
#include <unistd.h>

std::string ModuleFile(std::string_view Name) {
    // readlink neither ends the text with a zero nor reports truncation, so a result that fills
    // the 4096-byte buffer counts as unknown.
    std::string Folder(4096, '\0');
    const ssize_t Length = readlink("/proc/self/exe", Folder.data(), Folder.size());
    if (Length <= 0 || static_cast<std::size_t>(Length) >= Folder.size())
        return {};
    Folder.resize(static_cast<std::size_t>(Length));
    // Keeps the folder with its slash: "/usr/bin/prog" gives "/usr/bin/".
    Folder.resize(Folder.rfind('/') + 1);
    std::string Beside = Folder;
    Beside += Name;
    if (access(Beside.c_str(), F_OK) == 0)
        return Beside;
    // The build writes the way from the installed programs to the installed modules.
    return Folder + TALLIX_MODULES_FROM_BIN + std::string(Name);
}

void* ModuleSymbol(std::string_view Name, const char* Symbol, std::string_view What) {
    const auto Fail = [What](std::string_view Reason) {
        return EError(std::string(What) + " not available: " + std::string(Reason));
    };
    const std::string Path = ModuleFile(Name);
    if (Path.empty())
        throw Fail("the program's folder is unknown");
    // RTLD_NOW resolves every symbol at load time, so missing dependencies fail here; RTLD_LOCAL
    // keeps the module's symbols from the global namespace.
    void* Module = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (Module == nullptr)
        throw Fail(dlerror());
    void* Address = dlsym(Module, Symbol);
    if (Address == nullptr) {
        // The message is copied before dlclose, which may replace it.
        const std::string Reason = dlerror();
        dlclose(Module);
        throw Fail(Reason);
    }
    // The handle is kept open, so the module stays loaded while the address is used.
    return Address;
}
