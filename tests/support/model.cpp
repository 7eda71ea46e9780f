#include "support/model.h"

#include <algorithm>
#include <stdexcept>

namespace vokm::test {
namespace {

std::vector<Model>& models() {
  static std::vector<Model> all;
  return all;
}

}  // namespace

bool addModel(Model model) {
  models().push_back(model);
  return true;
}

const Model& modelOf(const std::string& name) {
  const auto describes = [&](const Model& model) { return matches(name, model.pattern); };
  if (std::ranges::count_if(models(), describes) != 1) {
    throw std::logic_error(name + " needs exactly one model");
  }
  return *std::ranges::find_if(models(), describes);
}

}  // namespace vokm::test
