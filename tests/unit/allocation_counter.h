#pragma once
// Counts every call of the global operator new made by the unit tests'
// process, so a test can show that a steady frame allocates nothing. Lua's own
// allocations go through its allocator, not operator new, and are not counted.
#include <cstdint>

int64_t HeapAllocations();
