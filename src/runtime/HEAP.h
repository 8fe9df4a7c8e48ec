// The program's heap: blocks taken from a fixed arena inside the program's own memory (the DOS
// program's data segment holds it), first fit, neighbours merged again when freed.
#ifndef Z7X_RUNTIME_HEAP_H
#define Z7X_RUNTIME_HEAP_H

#include <stddef.h>

enum {
    // The deepest nesting of save-under buffers the menus reach plus the automatic run's and the
    // mode test's copies of the whole text page (13,752 bytes with the blocks' headers), with a
    // quarter to spare.
    HEAP_BYTES = 18432
};

void* HeapAlloc(size_t size);  // null when no block of that size is free
void HeapFree(void* block);    // a null pointer, or one the heap never gave, is ignored

// Bytes in blocks now handed out, and the most ever at once since the last reset, headers
// included.
size_t HeapBytesInUse(void);
size_t HeapPeakBytes(void);

// Gives every block back: a new run starts with the whole arena free.
void ResetHeap(void);

#endif
