// The emulation engine (Unicorn) behind the emulated 386, loaded from its shared library on
// first use: a run of the built-in program never maps it (loading it costs a process more CPU
// time than a whole run of the program).
#pragma once

#include <unicorn/unicorn.h>

#include <string>

namespace z7x {

// The engine's entry points that the processor calls, one member per function of the same name.
// clang-format off
#define Z7X_ENGINE_FUNCTIONS(X)                                                              \
    X(uc_version) X(uc_open) X(uc_close) X(uc_ctl) X(uc_strerror) X(uc_emu_start)            \
    X(uc_emu_stop) X(uc_hook_add) X(uc_hook_del) X(uc_mem_map_ptr) X(uc_mem_unmap)           \
    X(uc_mmio_map) X(uc_mem_protect) X(uc_mem_read) X(uc_mem_write) X(uc_reg_read)           \
    X(uc_reg_write) X(uc_reg_read_batch) X(uc_reg_write_batch)
// clang-format on

struct Engine {
#define Z7X_ENGINE_MEMBER(name) decltype(&::name) name = nullptr;
    Z7X_ENGINE_FUNCTIONS(Z7X_ENGINE_MEMBER)
#undef Z7X_ENGINE_MEMBER
};

// The library the build found (its soname).
extern const char* const kEngineLibrary;

// Loads the engine from `library`; throws MachineStopped with a one-line message when the
// library is missing, lacks a function or is of another major version than the build's.
Engine load_engine(const std::string& library);

// The engine from kEngineLibrary, loaded by the first call and kept for the process.
const Engine& engine();

}  // namespace z7x
