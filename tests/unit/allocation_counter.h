#pragma once
// Counts every call of the global operator new made by the unit tests'
// process, so a test can show that a steady frame allocates nothing, and how
// many of those blocks are still held, so a test can show that what a round of
// work made has all been freed. Lua's own allocations go through its allocator,
// not operator new, and are not counted.
#include <cstdint>

int64_t HeapAllocations();
// Blocks from operator new not yet given back to operator delete.
int64_t LiveHeapAllocations();
