// Placeholder runner: builds a default machine and runs the program.
#include "frontend/Runner.h"

#include "machine/Machine.h"
#include "platform/host/HostBinding.h"
#include "shell/MMODE.h"

namespace z7x {

int run_host(int, char**) {
    MachineConfig config;
    Machine machine(config);
    bind_machine(&machine);
    static unsigned char exe[] = "C:\\Z7X.EXE";
    unsigned char* argv[] = {exe, nullptr};
    try {
        Z7xMain(1, argv);
    } catch (const ProgramExit& e) {
        return e.status;
    }
    return 0;
}

}  // namespace z7x
