// The small choices in which the kernels of the symmetric eigenproblem differ.
//
// All arithmetic is SSE in the element type, except where `double` is written out. Every threshold
// is absolute: the type's epsilon, whatever the size of the elements.
#pragma once

namespace vokm::eigen {

/// Stands in for the matrix of eigenvectors when only the values are wanted.
struct NoVectors {};

/// The columns that the reduction passes over besides those whose reflector is negligible. A column
/// is *reduced* if its norm below the diagonal is within epsilon of the first element there, and
/// *small* if the square of that norm is at most epsilon.
enum class Skips : char { none, reduced, reducedOrSmall };

/// How the reflector of column 0 reaches the vectors, which are still the identity: written out as
/// a symmetric matrix, or applied like the later ones.
enum class FirstReflector : char { written, applied };

/// How a reflector is applied to a row of the vectors: with an ascending sum and an update rounded
/// once, or with a sum in an aligned span and an update whose product is rounded as well.
enum class Accumulation : char { plain, packed };

/// QL sweeps settle the eigenvalues from the first to the last, QR sweeps from the last to the
/// first.
enum class Direction : char { ql, qr };

/// The sweeps whose shift finishes the radius sqrt(g * g + 1) in `double`.
enum class WideRadius : char { never, inQl, always };

/// What g must exceed for the shift of a QL sweep to count it as positive. In QR it is epsilon.
enum class QlPositive : char { aboveEpsilon, aboveZero };

/// The order in which the eigenvalues are stored and multiplied.
enum class ValueOrder : char { asSettled, byIndex };

/// How the eigenvalues of a singular matrix are left.
enum class IfSingular : char { unsorted, sorted };

/// The solver takes this as an argument, so that the kernels share its machine code.
struct Variant {
  Skips skips = Skips::none;
  FirstReflector firstReflector = FirstReflector::written;
  Accumulation accumulation = Accumulation::plain;
  Direction directionAtNaN = Direction::qr;
  WideRadius wideRadius = WideRadius::never;
  QlPositive qlPositive = QlPositive::aboveEpsilon;
  ValueOrder valueOrder = ValueOrder::asSettled;
  IfSingular ifSingular = IfSingular::unsorted;
};

}  // namespace vokm::eigen
