#include "Host/LibraryPin.h"

#include <dlfcn.h>
#include <link.h>

namespace host {

std::set<std::string> loadedLibraries()
{
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

void pinLibrariesLoadedSince(const std::set<std::string>& before)
{
    for (const std::string& name : loadedLibraries()) {
        // RTLD_NOLOAD only finds the library already loaded; RTLD_NODELETE
        // marks it never to be unloaded. The extra reference is never given
        // back on purpose.
        if (!before.contains(name))
            dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

} // namespace host
