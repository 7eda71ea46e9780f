#include "race.h"

#include <cmath>
#include <cstdio>
#include <random>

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

template <class T>
Operands<T>::Operands(const Case<T>& c) {
  const int room = count * c.n * c.n + 64;
  elements_.resize(4 * room);
  indices_.resize(count * c.n);
  std::mt19937 generator;
  for (T& element : elements_) element = std::uniform_real_distribution<T>(-1, 1)(generator);
  T* const first = elements_.data();
  arrays_ = {c.n, first, first + room, first + 2 * room, first + 3 * room, indices_.data()};
  if (c.prepare) c.prepare(arrays_);
  ours_ = c.ours(arrays_) == vokOk;
}

template class Operands<float>;
template class Operands<double>;

void Table::add(const std::string& name, double nanosecondsPerObject) {
  double& best = times_[parent(name)].try_emplace(leaf(name), INFINITY).first->second;
  best = std::min(best, nanosecondsPerObject);
}

void Table::print() const {
  Mean all;
  std::map<std::string, Mean> means;
  std::printf("%-44s %10s %16s %16s\n", "times as fast as Eigen", "ns/object", "run-time sizes",
              "fixed sizes");
  for (const auto& [name, time] : times_) {
    // A contestant that a filter left out has no time, and its ratios are not a number.
    const auto of = [&](const std::string& contestant) {
      return time.contains(contestant) ? time.at(contestant) : NAN;
    };
    const double dynamic = of(dynamicEigen) / of(ours), fixed = of(fixedEigen) / of(ours);
    std::printf("%-44s %10.1f %16.2f %16.2f\n", name.c_str(), of(ours), dynamic, fixed);
    if (std::isnan(dynamic) || std::isnan(fixed)) continue;
    const std::string operation = parent(parent(name));
    all.add(dynamic, fixed);
    means[operation].add(dynamic, fixed);
    means[parent(operation)].add(dynamic, fixed);
  }
  std::printf("\ngeometric means\n");
  const auto print = [](const std::string& name, const Mean& mean) {
    std::printf("%-55s %16.2f %16.2f\n", name.c_str(), std::exp(mean.logDynamic / mean.cases),
                std::exp(mean.logFixed / mean.cases));
  };
  print("all " + std::to_string(all.cases) + " cases", all);
  for (const auto& [name, mean] : means) print(name, mean);
}

}  // namespace vokm::bench
