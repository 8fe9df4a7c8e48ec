#include "runtime/HEAP.h"

#include <stdint.h>

#include "platform/PLATFORM.h"

// Each block starts with its header; sizes count the header and are multiples of the
// alignment, so every block's data is aligned for any object the program allocates.
struct HEAPHEADER {
    uint32_t Size;
    uint32_t Used;
};

static const size_t ALIGNMENT = sizeof(HEAPHEADER);
static const size_t SMALLEST_BLOCK = 2 * sizeof(HEAPHEADER);  // no split leaves a smaller one
static_assert((size_t)HEAP_BYTES % ALIGNMENT == 0, "the arena holds whole blocks");

alignas(ALIGNMENT) static unsigned char gArena[HEAP_BYTES];
static int gReady;  // the arena holds one free block, or what the program made of it
static size_t gInUse, gPeak;

static HEAPHEADER* At(size_t offset) {
    return (HEAPHEADER*)(gArena + offset);
}

void ResetHeap(void) {
    At(0)->Size = HEAP_BYTES;
    At(0)->Used = 0;
    gInUse = gPeak = 0;
    gReady = 1;
}

void* HeapAlloc(size_t size) {
    // The host build can make an allocation fail on purpose, for tests; on DOS this is always 1.
    if (!PlatformMayAllocate()) return 0;
    if (!gReady) ResetHeap();
    if (size > HEAP_BYTES) return 0;
    const size_t need = (size + sizeof(HEAPHEADER) + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
    for (size_t offset = 0; offset < HEAP_BYTES; offset += At(offset)->Size) {
        HEAPHEADER* block = At(offset);
        if (block->Used || block->Size < need) continue;
        if (block->Size - need >= SMALLEST_BLOCK) {
            HEAPHEADER* rest = At(offset + need);
            rest->Size = (uint32_t)(block->Size - need);
            rest->Used = 0;
            block->Size = (uint32_t)need;
        }
        block->Used = 1;
        gInUse += block->Size;
        if (gInUse > gPeak) gPeak = gInUse;
        return block + 1;
    }
    return 0;
}

void HeapFree(void* pointer) {
    if (!pointer || !gReady) return;
    size_t previous = HEAP_BYTES;  // none
    for (size_t offset = 0; offset < HEAP_BYTES; offset += At(offset)->Size) {
        HEAPHEADER* block = At(offset);
        if (block + 1 != pointer) {
            previous = offset;
            continue;
        }
        if (!block->Used) return;  // freed twice
        block->Used = 0;
        gInUse -= block->Size;
        size_t next = offset + block->Size;
        if (next < HEAP_BYTES && !At(next)->Used) block->Size += At(next)->Size;
        if (previous < HEAP_BYTES && !At(previous)->Used) At(previous)->Size += block->Size;
        return;
    }
}

size_t HeapBytesInUse(void) {
    return gInUse;
}

size_t HeapPeakBytes(void) {
    return gPeak;
}
