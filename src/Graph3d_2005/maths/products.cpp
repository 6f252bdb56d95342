#include <cstdlib>
#include <cstring>

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/maths/dd.h"
#include "Graph3d_2005/maths/fast.h"
#include "Graph3d_2005/maths/maths.h"

namespace velmora::maths {

namespace detail {

bool FmaAvailable() {
#if defined(__x86_64__)
    // May run before libgcc's own start-up code has read cpuid.
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma");
#else
    return VELMORA_FMA_PRODUCTS != 0;
#endif
}

bool ForcesPortableProducts(const char* value) {
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

namespace {

bool ChooseFma() {
    return fast::kFmaProducts && FmaAvailable() && !ForcesPortableProducts(std::getenv("VELMORA_MATHS_PORTABLE"));
}

}  // namespace

// Constant-initialised to Dekker's; the choice is made by the start-up code
// below, once.
bool gFmaProducts = false;

namespace {

const bool kChosen = (gFmaProducts = ChooseFma(), true);

}  // namespace

}  // namespace detail

ExactProducts ActiveExactProducts() {
    return detail::gFmaProducts ? ExactProducts::kFma : ExactProducts::kDekker;
}

}  // namespace velmora::maths
