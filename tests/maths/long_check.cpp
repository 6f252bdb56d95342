// The long check of the maths library against MPFR (scripts/maths-long-check.sh):
//   maths_long_check FUNCTION COUNT SEED
// Prints every mismatch and, at the end, the count and the mismatches.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "arguments.h"
#include "call.h"
#include "mpfr_reference.h"

using namespace velmora::maths::testing;

// Exits with 0 when every result matched, 1 after any mismatch and 2 for bad arguments, so a
// calling script can tell them apart.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: maths_long_check sin|cos|atan|exp|ln COUNT SEED\n");
        return 2;
    }
    Fn f;
    if (!std::strcmp(argv[1], "sin")) f = Fn::Sin;
    else if (!std::strcmp(argv[1], "cos")) f = Fn::Cos;
    else if (!std::strcmp(argv[1], "atan")) f = Fn::Atan;
    else if (!std::strcmp(argv[1], "exp")) f = Fn::Exp;
    else if (!std::strcmp(argv[1], "ln")) f = Fn::Ln;
    else {
        std::fprintf(stderr, "maths_long_check: unknown function \"%s\"\n", argv[1]);
        return 2;
    }
    const unsigned long long count = std::strtoull(argv[2], nullptr, 10);
    // The seed fixes the whole argument sequence, so repeating a run's three arguments replays its
    // mismatches.
    std::mt19937_64 g(std::strtoull(argv[3], nullptr, 10));
    unsigned long long bad = 0;
    for (unsigned long long i = 0; i < count; ++i) {
        // The index picks the range through i % 3, so a COUNT of 3 draws once from each kind.
        const double x = RandomArgument(f, g, i);
        const double got = Call(f, x), want = Reference(f, x);
        if (!SameBits(got, want)) {
            ++bad;
            // %a prints hexadecimal floating point, which shows each double exactly, down to a
            // last-bit difference.
            std::printf("mismatch %s(%a): got %a, MPFR %a\n", Name(f), x, got, want);
            // Flushed at once so that a mismatch shows during a long run even when stdout is
            // buffered.
            std::fflush(stdout);
        }
    }
    std::printf("%s: %llu arguments, %llu mismatches\n", Name(f), count, bad);
    return bad == 0 ? 0 : 1;
}
