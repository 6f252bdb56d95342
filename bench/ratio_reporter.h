#pragma once
// A console reporter that, at the end, prints ratios of two benchmarks'
// medians from this same run, the way the targets are stated.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace velmora::bench {

struct RatioLine {
    const char* Label;
    std::string Top, Bottom;
    const char* Target;  // "" for none
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // With RealTime, the ratios are of wall-clock times (for work spread over
    // threads); otherwise of CPU times, which a busy neighbour disturbs least.
    RatioReporter(std::vector<RatioLine> Ratios, bool RealTime)
        : benchmark::ConsoleReporter(OO_Tabular), ratios_(std::move(Ratios)), realTime_(RealTime) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double time = realTime_ ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            const double seconds = time / benchmark::GetTimeUnitMultiplier(run.time_unit);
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
        std::printf("\nRatios (%s time per iteration, median of this run's repetitions):\n",
                    realTime_ ? "wall-clock" : "CPU");
        for (const RatioLine& r : ratios_) {
            const double a = Median(r.Top);
            const double b = Median(r.Bottom);
            if (a <= 0 || b <= 0) continue;  // filtered out, or failed
            std::printf("  %-36s %6.2f   (target %s)\n", r.Label, a / b, *r.Target ? r.Target : "none");
        }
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

    std::vector<RatioLine> ratios_;
    bool realTime_;
    std::map<std::string, Figures> figures_;
};

}  // namespace velmora::bench
