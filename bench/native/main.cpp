// Races the native library against Eigen, timed by Google Benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "race.h"

namespace vokm::bench {
namespace {

std::unique_ptr<Progress> progress;

class TableReporter : public benchmark::BenchmarkReporter {
 public:
  explicit TableReporter(Race race) : race_(race), table_(race) {}

  bool failed = false;

  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      if (run.error_occurred) {
        progress->clear();
        std::fprintf(stderr, "%s: %s\n", name.c_str(), run.error_message.c_str());
        failed = true;
      } else if (run.run_type == Run::RT_Iteration) {
        table_.add(name, run.GetAdjustedCPUTime() / objectsPerRun(race_));
      }
    }
  }

  void Finalize() override {
    progress->clear();
    table_.print();
  }

 private:
  Race race_;
  Table table_;
};

/// The runs of one contestant at its latest count of iterations. Google Benchmark grows the count
/// in the first repetition until a run lasts long enough, and makes every later repetition one run
/// at that count; so these runs are the repetitions done, once the count has settled.
struct Repetitions {
  benchmark::IterationCount iterations = 0;
  long done = 0;
};

/// Registers the contestants of a race, each timed as `timing` says. An iteration is one run.
template <Race race>
void registerRace(const Timing& timing) {
  forEachContestant<race>([&](const std::string& name, const auto& c, auto* run) {
    const auto repetitions = std::make_shared<Repetitions>();
    auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
      const Operands operands(c);
      const auto& arguments = operands.runs();
      if (!operands.ours()) state.SkipWithError("the call failed");
      size_t k = 0;
      for (auto _ : state) {
        run(arguments[k]);
        if (++k == arguments.size()) k = 0;
        benchmark::ClobberMemory();
      }
      long more = 1;
      if (state.max_iterations != repetitions->iterations) {
        more -= repetitions->done;  // the runs that grew the count were no repetitions
        *repetitions = {state.max_iterations, 0};
      }
      ++repetitions->done;
      progress->add(more, name);
    });
    benchmark->Repetitions(timing.repetitions);
    if (timing.minTime > 0) {
      benchmark->MinTime(timing.minTime);
    } else {
      benchmark->Iterations(timing.runs);
    }
  });
}

/// The contestants of a race that Google Benchmark's filter chooses, once it has read its flags.
template <Race race>
long contestantsChosen() {
  const std::string filter = benchmark::GetBenchmarkFilter();
  const std::string pattern = filter.empty() || filter == "all" ? "." : filter;
  const bool negative = pattern.starts_with('-');  // "-REGEX" chooses those that it does not match
  const std::regex chosen(pattern.substr(negative), std::regex::extended);
  long contestants = 0;
  forEachContestant<race>([&](const std::string& name, const auto&, auto*) {
    contestants += std::regex_search(name, chosen) != negative;
  });
  return contestants;
}

/// Runs one race and prints its table. False if a call failed.
template <Race race>
bool runRace(const Timing& timing) {
  benchmark::ClearRegisteredBenchmarks();
  registerRace<race>(timing);
  std::printf("The native x86-64 library against Eigen, %s\n", describe(race).c_str());
  std::fflush(stdout);
  progress = std::make_unique<Progress>("native race of " + nameOf(race),
                                        timing.repetitions * contestantsChosen<race>());
  TableReporter reporter(race);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return !reporter.failed;
}

}  // namespace
}  // namespace vokm::bench

int main(int argc, char** argv) {
  using namespace vokm::bench;
  // As a Windows thread starts: 53 bits of x87 precision, rounding to nearest.
  const uint16_t x87Controls = 0x027F;
  asm volatile("fldcw %0" : : "m"(x87Controls));

  // Random order gives each contestant its share of the quiet moments.
  char order[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> arguments = {argv[0], order};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  TimingFlags flags;
  for (const std::string argument : arguments) {
    if (flags.read(argument) == TimingFlags::Read::invalid) {
      std::fprintf(stderr, "%s: invalid value in %s\n", argv[0], argument.c_str());
      return 1;
    }
  }
  int argumentCount = arguments.size();
  benchmark::Initialize(&argumentCount, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data())) return 1;

  const bool arrays = runRace<Race::arrays>(timing(Race::arrays, flags));
  std::printf("\n");
  const bool calls = runRace<Race::calls>(timing(Race::calls, flags));
  return !(arrays && calls);
}
