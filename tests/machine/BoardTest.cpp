#include <gtest/gtest.h>

#include "machine/Machine.h"

TEST(Board, PowersOnWithTheConfiguredMemory) {
    z7x::MachineConfig config;
    config.board.vram_bytes = 1u << 20;
    z7x::Machine machine(config);
    EXPECT_EQ(machine.board().vram_size(), 1u << 20);
}
