#pragma once
// Counts every call of the global operator new (all forms) in this program.

#include <cstdint>

namespace velmora::bench {

// Number of global operator new calls since the program started.
std::uint64_t AllocationCount();

}  // namespace velmora::bench
