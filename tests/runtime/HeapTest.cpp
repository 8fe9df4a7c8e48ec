// The runtime's heap in the program's own memory, and the program's exit through DOS.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/DOSCALL.h"
#include "runtime/HEAP.h"
#include "runtime/START.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using z7x::test::SimPc;

namespace {

TEST(Heap, BlocksAreAlignedDistinctAndReusedWhenFreed) {
    SimPc pc;
    std::vector<void*> blocks;
    for (size_t size : {1, 7, 8, 100, 4000}) {
        void* p = HeapAlloc(size);
        ASSERT_NE(p, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        std::memset(p, 0xAB, size);
        blocks.push_back(p);
    }
    EXPECT_GT(HeapBytesInUse(), 4116u);
    const size_t peak = HeapPeakBytes();
    // Freed in an order that needs merging on both sides, then the whole arena is one block again.
    for (int i : {1, 3, 2, 0, 4}) HeapFree(blocks[static_cast<size_t>(i)]);
    EXPECT_EQ(HeapBytesInUse(), 0u);
    EXPECT_EQ(HeapPeakBytes(), peak);
    void* whole = HeapAlloc(HEAP_BYTES - 8);
    EXPECT_NE(whole, nullptr);
    EXPECT_EQ(HeapAlloc(1), nullptr);  // full
    HeapFree(whole);
    HeapFree(whole);    // twice: ignored
    HeapFree(nullptr);  // ignored
    int outside = 0;
    HeapFree(&outside);  // never handed out: ignored
    EXPECT_EQ(HeapAlloc(HEAP_BYTES + 1), nullptr);
    EXPECT_NE(HeapAlloc(HEAP_BYTES - 8), nullptr);
    ResetRuntime();
    EXPECT_EQ(HeapBytesInUse(), 0u);
}

TEST(Heap, FaultFailsTheNthAllocationAndAllLater) {
    SimPc pc([](MachineConfig& c) { c.heap_fail_from = 3; });
    void* a = HeapAlloc(4000);
    void* b = HeapAlloc(10);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(HeapAlloc(1), nullptr);
    EXPECT_EQ(HeapAlloc(1), nullptr);
    HeapFree(a);
    HeapFree(b);
}

TEST(Exit, EndsTheProgramThroughDosWithItsStatus) {
    SimPc pc;
    pc.start_trace();
    try {
        DosExit(7);
        FAIL();
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 7);
    }
    ASSERT_FALSE(pc.trace().empty());
    EXPECT_EQ(pc.trace().back().substr(0, 14), "int 21 ax=4c07");
}

}  // namespace
