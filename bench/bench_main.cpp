// Runs the benchmarks and, at the end, prints the ratios that the targets are
// stated in, each from figures of this same run (medians when repeated, CPU
// time, so a busy neighbour on a shared machine disturbs them least).

#include <benchmark/benchmark.h>

#include "ratio_reporter.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    velmora::bench::RatioReporter reporter(
        {{"muparser / EvaluateProgram", "BM_Muparser", "BM_EvaluateProgram", ">= 1.7"},
         {"EvaluateProgram / plain C++", "BM_EvaluateProgram", "BM_PlainFloor", "<= 1.2"},
         {"run / floor, dispersion off", "BM_Run/disp:0", "BM_RunFloor/disp:0", "<= 3"},
         {"run / floor, dispersion on", "BM_Run/disp:1", "BM_RunFloor/disp:1", ""},
         {"maths sin / libm sin", "BM_MathsSin", "BM_LibmSin", "<= 1.5"},
         {"maths cos / libm cos", "BM_MathsCos", "BM_LibmCos", "<= 1.5"},
         {"maths exp / libm exp", "BM_MathsExp", "BM_LibmExp", "<= 1.5"},
         {"maths ln / libm log", "BM_MathsLn", "BM_LibmLn", "<= 1.5"},
         {"maths atan / libm atan", "BM_MathsAtan", "BM_LibmAtan", "<= 1.5"},
         {"maths sin / libm sin, 2^20..2^30", "BM_MathsSinBeyond/20/30", "BM_LibmSinBeyond/20/30", ""},
         {"maths sin / libm sin, 2^30..2^100", "BM_MathsSinBeyond/30/100", "BM_LibmSinBeyond/30/100", ""},
         {"maths sin / libm sin, 2^100..2^1000", "BM_MathsSinBeyond/100/1000", "BM_LibmSinBeyond/100/1000", ""},
         {"maths ln / libm log, 1 +- 2^-40", "BM_MathsLnNearOne/40", "BM_LibmLnNearOne/40", ""}},
        false);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
