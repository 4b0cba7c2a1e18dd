#include "platform/device/module_loader.h"

#include "platform/device/resources.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace kr {

namespace {

std::vector<std::filesystem::path> module_places(const char* variable, const char* file_name) {
    if (const char* named = std::getenv(variable); named != nullptr && *named != '\0') {
        return {named};
    }
    const std::filesystem::path here = resources::running_executable(nullptr).parent_path();
    return {here / file_name, (here / KR_MODULES_FROM_BIN / file_name).lexically_normal()};
}

} // namespace

void* module_symbol(const char* variable, const char* file_name, const char* symbol, std::string& error) {
    error.clear();
    for (const std::filesystem::path& place : module_places(variable, file_name)) {
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            error += (error.empty() ? "" : "; ") + std::string(why != nullptr ? why : place.c_str());
            continue;
        }
        if (void* found = dlsym(handle, symbol)) {
            error.clear();
            return found;
        }
        error = place.string() + " holds no " + symbol;
        return nullptr;
    }
    return nullptr;
}

} // namespace kr
