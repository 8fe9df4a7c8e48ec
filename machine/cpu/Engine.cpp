/*
 * Binds the emulation engine at run time: dlopen maps the library, dlsym fills a table of function
 * pointers, and the table is returned only if every symbol resolved and the major version matches.
 */
#include "machine/cpu/Engine.h"

#include <dlfcn.h>

#include "machine/Machine.h"

namespace z7x {

const char* const kEngineLibrary = Z7X_ENGINE_LIBRARY;

Engine load_engine(const std::string& library) {
    const std::string cannot = "the PC stopped: the processor emulator cannot start: ";
    // Kept loaded for the rest of the process: the engine's code may run until the end.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw MachineStopped{cannot + library +
                             " is not installed (the engine that runs DOS executables)"};
    Engine e;
    bool complete = true;
#define Z7X_ENGINE_LOOKUP(name)                                        \
    e.name = reinterpret_cast<decltype(e.name)>(dlsym(handle, #name)); \
    complete = complete && e.name != nullptr;
    Z7X_ENGINE_FUNCTIONS(Z7X_ENGINE_LOOKUP)
#undef Z7X_ENGINE_LOOKUP
    unsigned major = 0, minor = 0;
    // uc_version is itself one of the looked-up pointers, so it may be null unless every lookup
    // succeeded.
    if (complete) e.uc_version(&major, &minor);
    if (!complete || major != UC_API_MAJOR) {
        dlclose(handle);
        throw MachineStopped{cannot + library + " is not the engine version " +
                             std::to_string(UC_API_MAJOR) + " this program was built for"};
    }
    return e;
}

const Engine& engine() {
    // If load_engine throws, the static stays uninitialised and the next call tries the load
    // again.
    static const Engine loaded = load_engine(kEngineLibrary);
    return loaded;
}

}  // namespace z7x
