// Overflow: an intermediate of the solvers that is infinite or NaN although the source is finite.
#pragma once

#include <limits>

#include "core/arithmetic.h"
#include "core/views.h"

namespace vokm::eigen {

template <Real T>
bool isFinite(T x) {
  return abs(x) <= std::numeric_limits<T>::max();
}

/// Tells whether a value that is infinite or NaN comes from an overflow. It does if every element
/// of the source is finite; infinite and NaN elements flow through the arithmetic and the tests
/// instead. Finite values cost one comparison, and the source is looked at only once a value is
/// not finite, and then only once. It takes any description of the source, so that the solvers are
/// one function for all of them.
class OverflowTest {
 public:
  template <Placed Source>
  explicit OverflowTest(const Source& source) : source_(&source), isFinite_(&allFinite<Source>) {}

  template <Real T>
  bool operator()(T x) const {
    return !isFinite(x) && sourceIsFinite();
  }

 private:
  template <Placed Source>
  static bool allFinite(const void* source) {
    const Source& s = *static_cast<const Source*>(source);
    bool finite = true;
    forEach(s.rows, s.cols, [&](int r, int c) { finite &= isFinite(s.load(r, c)); });
    return finite;
  }

  /// Out of line, so that the solvers' loops keep only the comparison.
  [[gnu::noinline, gnu::cold]] bool sourceIsFinite() const {
    if (known_ == Known::no) known_ = isFinite_(source_) ? Known::finite : Known::notFinite;
    return known_ == Known::finite;
  }

  enum class Known : char { no, finite, notFinite };

  const void* source_;
  bool (*isFinite_)(const void*);
  mutable Known known_ = Known::no;
};

}  // namespace vokm::eigen
