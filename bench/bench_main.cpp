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
         {"maths atan / libm atan", "BM_MathsAtan", "BM_LibmAtan", "<= 1.5"}},
        false);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
