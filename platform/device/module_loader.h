#pragma once

#include <cstring>
#include <string>

namespace kr {

// Finds `symbol` in a module of the game's own (a shared object that only some runs need, loaded with the
// libraries behind it when first asked for): where the environment variable `variable` names, else beside
// the running program (a build folder), else in the installed library folder relative to it. Null, with
// the reasons in `error`, when none of them loads or the module lacks the symbol. A loaded module stays
// for the rest of the run. The desktop game only: the web game has no modules.
void* module_symbol(const char* variable, const char* file_name, const char* symbol, std::string& error);

// The table of entry points that the module's `symbol`, a function without arguments, hands out; null as
// for module_symbol.
template <typename T>
const T* module_entry_points(const char* variable, const char* file_name, const char* symbol,
                             std::string& error) {
    void* found = module_symbol(variable, file_name, symbol, error);
    const T* (*entry)() = nullptr;
    std::memcpy(&entry, &found, sizeof found);
    return entry != nullptr ? entry() : nullptr;
}

} // namespace kr
