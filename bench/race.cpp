#include "race.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <utility>

namespace vokm::bench {
namespace {

std::string parent(const std::string& name) { return name.substr(0, name.rfind('/')); }
std::string leaf(const std::string& name) { return name.substr(name.rfind('/') + 1); }

struct Mean {
  double logDynamic = 0, logFixed = 0;
  int cases = 0;

  void add(double dynamic, double fixed) {
    logDynamic += std::log(dynamic);
    logFixed += std::log(fixed);
    ++cases;
  }
};

}  // namespace

std::string nameOf(Race race) { return race == Race::arrays ? "arrays" : "single calls"; }

std::string describe(Race race) {
  return race == Race::arrays
             ? "on packed arrays of " + std::to_string(count) + " objects"
             : "one object a call, on " + std::to_string(inputs) + " objects in turn";
}

TimingFlags::Read TimingFlags::read(const std::string& argument) {
  const size_t equals = argument.find('=');
  const std::string flag = argument.substr(0, equals), value = argument.substr(equals + 1);
  if (equals == argument.npos) return Read::other;
  char* end = nullptr;
  if (flag == "--benchmark_min_time") {
    const double seconds = std::strtod(value.c_str(), &end);
    if (*end == 's') ++end;
    if (value.empty() || *end || !(seconds > 0)) return Read::invalid;
    minTime = seconds;
  } else if (flag == "--benchmark_repetitions") {
    const long each = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || each < 1 || each > std::numeric_limits<int>::max()) {
      return Read::invalid;
    }
    repetitions = each;
  } else {
    return Read::other;
  }
  return Read::taken;
}

Timing timing(Race race, const TimingFlags& flags) {
  Timing own = race == Race::arrays ? Timing{30, 0.004, 0} : Timing{9, 0, 100000};
  if (flags.minTime) own.minTime = *flags.minTime;
  if (flags.repetitions) own.repetitions = *flags.repetitions;
  return own;
}

template <class T, Race race>
Operands<T, race>::Operands(const Case<T, race>& c) {
  const int room = objectsOf(race) * c.n * c.n + 64;
  elements_.resize(4 * room);
  indices_.resize(objectsOf(race) * c.n);
  std::mt19937 generator;
  for (T& element : elements_) element = std::uniform_real_distribution<T>(-1, 1)(generator);
  T* const first = elements_.data();
  const typename Case<T, race>::All all = {
      c.n, first, first + room, first + 2 * room, first + 3 * room, indices_.data()};
  if (c.prepare) c.prepare(all);
  if constexpr (race == Race::arrays) {
    runs_ = {all};
  } else {
    for (int k = 0; k < all.count; ++k) runs_.push_back(all.alone(k));
  }
  for (const Run& run : runs_) ours_ = ours_ && c.ours(run) == vokOk;
}

template class Operands<float, Race::arrays>;
template class Operands<double, Race::arrays>;
template class Operands<float, Race::calls>;
template class Operands<double, Race::calls>;

Progress::Progress(std::string race, long repetitions)
    : race_(std::move(race)), total_(std::max(repetitions, 1L)), onTerminal_(isatty(2)) {}

void Progress::add(long repetitions, const std::string& contestant) {
  done_ += repetitions;
  const int percent = 100 * done_ / total_;
  const auto now = std::chrono::steady_clock::now();
  if (onTerminal_ ? now - lastShown_ < std::chrono::milliseconds(100) && done_ < total_
                  : percent < 10 * (tenthsPrinted_ + 1)) {
    return;
  }
  lastShown_ = now;
  tenthsPrinted_ = percent / 10;
  std::string line = race_ + ": " + std::to_string(percent) + "%, " + std::to_string(done_) +
                     " of " + std::to_string(total_) + " repetitions, last timed " + contestant;
  if (!onTerminal_) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return;
  }
  // A line longer than the terminal would wrap, and the next could not return to its start.
  winsize size{};
  if (ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 && line.size() >= size.ws_col) {
    line.resize(size.ws_col - 1);
  }
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
}

void Progress::clear() {
  if (onTerminal_) std::fprintf(stderr, "\r\033[K");
}

void Table::add(const std::string& name, double nanosecondsPerObject) {
  double& best = times_[parent(name)].try_emplace(leaf(name), INFINITY).first->second;
  best = std::min(best, nanosecondsPerObject);
}

void Table::print() const {
  Mean all;
  std::map<std::string, Mean> means;
  // The ratios are Eigen's time over vokm's: above 1, vokm is faster.
  std::printf("%59s %33s\n%59s %33s\n", "", "times as fast as Eigen", "", "(above 1: vokm faster)");
  const char* const unit = race_ == Race::arrays ? "vokm ns/object" : "vokm ns/call";
  std::printf("%-44s %14s %16s %16s\n", "case", unit, "run-time sizes", "fixed sizes");
  for (const auto& [name, time] : times_) {
    // A contestant that a filter left out has no time, and its ratios are not a number.
    const auto of = [&](const std::string& contestant) {
      return time.contains(contestant) ? time.at(contestant) : NAN;
    };
    const double dynamic = of(dynamicEigen) / of(ours), fixed = of(fixedEigen) / of(ours);
    std::printf("%-44s %14.1f %16.2f %16.2f\n", name.c_str(), of(ours), dynamic, fixed);
    if (std::isnan(dynamic) || std::isnan(fixed)) continue;
    const std::string operation = parent(parent(name));
    all.add(dynamic, fixed);
    means[operation].add(dynamic, fixed);
    means[parent(operation)].add(dynamic, fixed);
  }
  std::printf("\n%-59s %16s %16s\n", "geometric means of times as fast as Eigen", "run-time sizes",
              "fixed sizes");
  const auto print = [](const std::string& name, const Mean& mean) {
    std::printf("%-59s %16.2f %16.2f\n", name.c_str(), std::exp(mean.logDynamic / mean.cases),
                std::exp(mean.logFixed / mean.cases));
  };
  print("all " + std::to_string(all.cases) + " cases", all);
  for (const auto& [name, mean] : means) print(name, mean);
}

}  // namespace vokm::bench
