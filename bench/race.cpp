// Runs the races and prints how many times as fast as Eigen the library is.
#include "race.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace vokm::bench {
namespace {

class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  bool failed = false;

  bool ReportContext(const Context&) override { return true; }

  /// Keeps the best repetition: other work on the machine only ever adds time.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      if (run.error_occurred) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), run.error_message.c_str());
        failed = true;
      } else if (run.run_type == Run::RT_Iteration) {
        double& best = times_[parent(name)].try_emplace(leaf(name), INFINITY).first->second;
        best = std::min(best, run.GetAdjustedCPUTime() / count);
      }
    }
  }

  void Finalize() override {
    std::map<std::string, Mean> means;
    std::printf("%-44s %10s %16s %16s\n", "times as fast as Eigen", "ns/object", "run-time sizes",
                "fixed sizes");
    for (auto& [name, time] : times_) {
      const double dynamic = time[dynamicEigen] / time[ours], fixed = time[fixedEigen] / time[ours];
      std::printf("%-44s %10.1f %16.2f %16.2f\n", name.c_str(), time[ours], dynamic, fixed);
      const std::string operation = parent(parent(name));
      means[operation].add(dynamic, fixed);
      means[parent(operation)].add(dynamic, fixed);
    }
    std::printf("\ngeometric means\n");
    for (const auto& [name, mean] : means) {
      std::printf("%-55s %16.2f %16.2f\n", name.c_str(), std::exp(mean.logDynamic / mean.cases),
                  std::exp(mean.logFixed / mean.cases));
    }
  }

 private:
  struct Mean {
    double logDynamic = 0, logFixed = 0;
    int cases = 0;

    void add(double dynamic, double fixed) {
      logDynamic += std::log(dynamic);
      logFixed += std::log(fixed);
      ++cases;
    }
  };

  static std::string parent(const std::string& name) { return name.substr(0, name.rfind('/')); }
  static std::string leaf(const std::string& name) { return name.substr(name.rfind('/') + 1); }

  std::map<std::string, std::map<std::string, double>> times_;  // by case, then by contestant
};

}  // namespace
}  // namespace vokm::bench

int main(int argc, char** argv) {
  // As a Windows thread starts: 53 bits of x87 precision, rounding to nearest.
  const uint16_t x87Controls = 0x027F;
  asm volatile("fldcw %0" : : "m"(x87Controls));

  // Many short repetitions in random order give each contestant its share of the quiet moments.
  char time[] = "--benchmark_min_time=0.004", repetitions[] = "--benchmark_repetitions=30",
       order[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> arguments = {argv[0], time, repetitions, order};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int argumentCount = arguments.size();
  benchmark::Initialize(&argumentCount, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data())) return 1;

  vokm::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return reporter.failed;
}
