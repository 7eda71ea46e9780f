// Races the DLL against Eigen built for i686, in one 32-bit process. The tests' loader maps the
// DLL, and each export is reached through a jump, as a Windows program reaches it through its
// imports. Google Benchmark is not built for i386, so a loop of this file times the races; it takes
// the flags of the native race that make sense here.
#include <cpuid.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>

#include "race.h"
#include "windows/dll.h"

// The slots of the generated jumps, by ordinal.
extern "C" void* vokmImports[];
extern "C" const int vokmImportCount;

namespace vokm::bench {
namespace {

struct Options {
  TimingFlags timing;
  bool interleave = true;  // repetitions in random order, rather than each contestant's together
  std::regex filter{"."};
};

const char usage[] =
    "Races the DLL against Eigen, on arrays and in single calls. Flags, as for the native races:\n"
    "  --benchmark_min_time=SECONDS   in each repetition (default 0.004 on arrays; single calls\n"
    "                                 make 10^5 calls)\n"
    "  --benchmark_repetitions=N      the best of N (default: arrays 30, calls 9)\n"
    "  --benchmark_filter=REGEX       only the contestants whose names it matches\n"
    "  --benchmark_enable_random_interleaving=true|false  (default true)\n";

/// The options, or a message that they are wrong.
std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t equals = argument.find('=');
    const std::string flag = argument.substr(0, equals), value = argument.substr(equals + 1);
    // A timing flag of an invalid value is as unrecognized as any other argument.
    if (options.timing.read(argument) == TimingFlags::Read::taken) continue;
    if (equals != argument.npos && flag == "--benchmark_filter") {
      options.filter = std::regex(value == "all" ? "." : value);
    } else if (flag == "--benchmark_enable_random_interleaving" &&
               (value == "true" || value == "false")) {
      options.interleave = value == "true";
    } else {
      std::fprintf(stderr, "%s: unrecognized argument %s\n%s", argv[0], argv[i], usage);
      return std::nullopt;
    }
  }
  return options;
}

/// Whether this process runs on the processor that the kernel reports, and not under an emulator,
/// whose times would say nothing of the DLL's speed.
bool onTheRealProcessor() {
  if (__get_cpuid_max(0x80000000, nullptr) < 0x80000004) return false;
  unsigned brand[12];
  for (unsigned i = 0; i < 3; ++i) {
    __get_cpuid(0x80000002 + i, &brand[4 * i], &brand[4 * i + 1], &brand[4 * i + 2],
                &brand[4 * i + 3]);
  }
  const auto trimmed = [](std::string text) {
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    text.erase(0, text.find_first_not_of(' '));
    return text.erase(text.find_last_not_of(' ') + 1);
  };
  const std::string ours = trimmed(std::string(reinterpret_cast<const char*>(brand), 48));
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.starts_with("model name")) return trimmed(line.substr(line.find(':') + 1)) == ours;
  }
  return false;
}

double cpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec * 1e-9;
}

struct Contestant {
  std::string name;
  /// The CPU time of so many runs, or nothing if the library's call fails.
  std::function<std::optional<double>(long runs)> time;
  long runs = 1;
  bool failed = false;
};

/// The seconds of one run, from a repetition of `timing.runs` runs or of at least minTime. For the
/// latter the count of runs grows until a repetition lasts long enough, and the next repetition
/// starts from it.
std::optional<double> measure(Contestant& contestant, const Timing& timing) {
  constexpr long mostRuns = 1000000000;
  if (timing.minTime <= 0) contestant.runs = timing.runs;
  for (;;) {
    const std::optional<double> seconds = contestant.time(contestant.runs);
    if (!seconds || timing.minTime <= 0 || *seconds >= timing.minTime ||
        contestant.runs >= mostRuns) {
      return seconds ? std::optional(*seconds / contestant.runs) : std::nullopt;
    }
    // Far from the goal, grow tenfold; near it, aim past it.
    const double factor = *seconds > timing.minTime / 10 ? timing.minTime * 1.4 / *seconds : 10;
    contestant.runs = std::clamp<long>(contestant.runs * factor, contestant.runs + 1, mostRuns);
  }
}

template <Race race>
std::vector<Contestant> contestants(const std::regex& filter) {
  std::vector<Contestant> chosen;
  forEachContestant<race>([&](const std::string& name, const auto& c, auto* run) {
    if (!std::regex_search(name, filter)) return;
    chosen.push_back({name, [=](long runs) -> std::optional<double> {
                        const Operands operands(c);
                        const auto& arguments = operands.runs();
                        if (!operands.ours()) return std::nullopt;
                        size_t k = 0;
                        const double start = cpuSeconds();
                        for (long i = 0; i < runs; ++i) {
                          run(arguments[k]);
                          if (++k == arguments.size()) k = 0;
                          asm volatile("" : : : "memory");
                        }
                        return cpuSeconds() - start;
                      }});
  });
  return chosen;
}

/// Races the contestants of one race and prints its table. False if a call failed.
template <Race race>
bool runRace(const Options& options) {
  const Timing timing = vokm::bench::timing(race, options.timing);
  // Many short repetitions in random order give each contestant its share of the quiet moments.
  std::vector<Contestant> all = contestants<race>(options.filter);
  std::vector<Contestant*> order;
  for (Contestant& contestant : all) {
    order.insert(order.end(), options.interleave ? 1 : timing.repetitions, &contestant);
  }
  std::mt19937 generator;
  Table table(race);
  bool failed = false;
  std::printf("The DLL in a 32-bit process against Eigen built for i686, %s\n",
              describe(race).c_str());
  std::fflush(stdout);
  Progress progress("DLL race of " + nameOf(race), long(all.size()) * timing.repetitions);
  for (int round = 0; round < (options.interleave ? timing.repetitions : 1); ++round) {
    if (options.interleave) std::shuffle(order.begin(), order.end(), generator);
    for (Contestant* contestant : order) {
      if (!contestant->failed) {
        if (const std::optional<double> seconds = measure(*contestant, timing)) {
          table.add(contestant->name, *seconds / objectsPerRun(race) * 1e9);
        } else {
          progress.clear();
          std::fprintf(stderr, "%s: the call failed\n", contestant->name.c_str());
          contestant->failed = failed = true;
        }
      }
      progress.add(1, contestant->name);
    }
  }
  progress.clear();
  table.print();
  return !failed;
}

[[noreturn]] void missingExport() {
  std::fprintf(stderr, "the race called an export that the DLL lacks\n");
  std::abort();
}

/// Points every slot at the DLL's export of that ordinal, and the others at missingExport.
void bindImports() {
  const test::Dll& dll = test::Dll::get();
  for (const auto& [name, ordinal] : dll.ordinals) vokmImports[ordinal] = dll.byOrdinal(ordinal);
  for (int ordinal = 0; ordinal < vokmImportCount; ++ordinal) {
    if (!vokmImports[ordinal]) vokmImports[ordinal] = reinterpret_cast<void*>(&missingExport);
  }
}

}  // namespace
}  // namespace vokm::bench

int main(int argc, char** argv) {
  using namespace vokm::bench;
  // As a Windows thread starts: 53 bits of x87 precision, rounding to nearest.
  const uint16_t x87Controls = 0x027F;
  asm volatile("fldcw %0" : : "m"(x87Controls));

  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::printf("%s", usage);
    return 0;
  }
  const std::optional<Options> options = parse(argc, argv);
  if (!options) return 1;
  if (!onTheRealProcessor()) {
    std::printf("The DLL race is skipped: this 32-bit process runs under an emulator.\n");
    return 0;
  }
  bindImports();
  const bool arrays = runRace<Race::arrays>(*options);
  std::printf("\n");
  const bool calls = runRace<Race::calls>(*options);
  return !(arrays && calls);
}
