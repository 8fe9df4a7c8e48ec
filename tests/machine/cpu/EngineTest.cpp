// The processor emulator's library, loaded by name: a missing or foreign library is one line
// that says so (the run then stops with exit status 5).
#include <gtest/gtest.h>

#include <string>

#include "machine/Machine.h"
#include "machine/cpu/Engine.h"

namespace z7x::test {
namespace {

TEST(Engine, LoadsTheInstalledLibraryAndNamesAMissingOrForeignOne) {
    EXPECT_NE(engine().uc_open, nullptr);
    const struct {
        const char* library;
        std::string message;
    } cases[] = {
        {"libz7x-no-such-engine.so.2",
         "the PC stopped: the processor emulator cannot start: libz7x-no-such-engine.so.2 is not "
         "installed (the engine that runs DOS executables)"},
        {"libz.so.1",
         "the PC stopped: the processor emulator cannot start: libz.so.1 is not the engine "
         "version " +
             std::to_string(UC_API_MAJOR) + " this program was built for"},
    };
    for (const auto& c : cases) {
        try {
            load_engine(c.library);
            ADD_FAILURE() << c.library << " loaded";
        } catch (const MachineStopped& e) {
            EXPECT_EQ(e.message, c.message) << c.library;
        }
    }
}

}  // namespace
}  // namespace z7x::test
