// Runs the benchmarks and, at the end, prints the ratios that the targets are
// stated in, each from figures of this same run (medians when repeated, CPU
// time, so a busy neighbour on a shared machine disturbs them least).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Figures& f = figures_[run.run_name.str()];
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") f.median = seconds;
            } else {
                f.samples.push_back(seconds);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nRatios (CPU time per iteration, median of this run's repetitions):\n");
        Ratio("muparser / EvaluateProgram", "BM_Muparser", "BM_EvaluateProgram", ">= 1.7");
        Ratio("EvaluateProgram / plain C++", "BM_EvaluateProgram", "BM_PlainFloor", "<= 1.2");
        Ratio("run / floor, dispersion off", "BM_Run/disp:0", "BM_RunFloor/disp:0", "<= 3");
        Ratio("run / floor, dispersion on", "BM_Run/disp:1", "BM_RunFloor/disp:1", "");
    }

private:
    struct Figures {
        double median = -1;
        std::vector<double> samples;
    };

    double Median(const std::string& name) const {
        const auto it = figures_.find(name);
        if (it == figures_.end()) return -1;
        if (it->second.median >= 0) return it->second.median;
        std::vector<double> s = it->second.samples;
        if (s.empty()) return -1;
        std::sort(s.begin(), s.end());
        const std::size_t n = s.size();
        return n % 2 == 1 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }

    void Ratio(const char* label, const std::string& top, const std::string& bottom,
               const char* target) const {
        const double a = Median(top);
        const double b = Median(bottom);
        if (a <= 0 || b <= 0) return;  // filtered out, or failed
        std::printf("  %-32s %6.2f   (target %s)\n", label, a / b, *target ? target : "none");
    }

    std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
