#include "uModuleFile.h"

#include <unistd.h>

std::string ModuleFile(std::string_view Name) {
    std::string Folder(4096, '\0');
    const ssize_t Length = readlink("/proc/self/exe", Folder.data(), Folder.size());
    if (Length <= 0 || static_cast<std::size_t>(Length) >= Folder.size())
        return {};
    Folder.resize(static_cast<std::size_t>(Length));
    Folder.resize(Folder.rfind('/') + 1);
    std::string Beside = Folder;
    Beside += Name;
    if (access(Beside.c_str(), F_OK) == 0)
        return Beside;
    // The build writes the way from the installed programs to the installed modules.
    return Folder + TALLIX_MODULES_FROM_BIN + std::string(Name);
}
