// z7x on the host: parses the host options, builds the simulated PC and runs the program.
#include "frontend/Runner.h"

int main(int argc, char** argv) {
    return z7x::run_host(argc, argv);
}
