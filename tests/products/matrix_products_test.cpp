#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/call.h"
#include "support/faults.h"
#include "support/model.h"
#include "support/packed_paths.h"
#include "support/spacing.h"

namespace vokm::test {
namespace {

const std::string products = "Mul_[mt]a?[mt]a?_";

const bool product = addModel({products + ".*", [](const Call& call, int k) {
                                 const Dense a = call.read("src1", k), b = call.read("src2", k);
                                 const double tolerance = a.cols * a.cols * call.epsilon();
                                 expectNear(call.read("dst", k), a * b, tolerance);
                               }});

/// The sizes of a product of `rows` x `inner` by `inner` x `cols`, whichever factor is transposed.
Sizes shape(const std::string& name, int rows, int inner, int cols) {
  const Export& e = exportNamed(name);
  return Sizes(inner)
      .with(e.operand("src1").code == 't' ? "src1Width" : "src1Height", rows)
      .with(e.operand("src2").code == 't' ? "src2Height" : "src2Width", cols);
}

enum class Sum { inDouble, inSingle, onX87, asIfStored };

struct Path {
  std::string pattern;
  Layout layout;
  Sum square, loop;
};

// clang-format off
const Path paths[] = {
    {products + "32f(_L)?",                 layouts::padded,  Sum::inDouble, Sum::inSingle},
    {products + "32f(_L)?",                 layouts::strided, Sum::inDouble, Sum::inSingle},
    {products + "32f_P",                    layouts::padded,  Sum::inDouble, Sum::asIfStored},
    {products + "64f_P",                    layouts::padded,  Sum::onX87,    Sum::asIfStored},
    {products + "64f(_L)?",                 layouts::strided, Sum::onX87,    Sum::onX87},
    {"Mul_([mt]a?[mt]|mma|tma|mta)_64f",    layouts::padded,  Sum::inDouble, Sum::onX87},
    {"Mul_(tta|[mt]a[mt]a)_64f",            layouts::padded,  Sum::onX87,    Sum::onX87},
    {"Mul_([mt]a[mt]a?|mma|tma|mta)_64f_L", layouts::padded,  Sum::inDouble, Sum::asIfStored},
    {"Mul_tta_64f_L",                       layouts::padded,  Sum::inDouble, Sum::onX87}};
// clang-format on

/// a * b with elements of T, as the tests' own x87 unit gives it at 64 bits of precision.
template <class T>
Dense exactProduct(Sum how, const Dense& a, const Dense& b) {
  Dense result(a.rows, b.cols);
  for (int i = 0; i < a.rows; ++i) {
    for (int j = 0; j < b.cols; ++j) {
      long double sum = 0;
      for (int k = 0; k < a.cols; ++k) {
        const double x = a(i, k), y = b(k, j);
        const long double wide = sum + static_cast<long double>(x) * y;
        sum = how == Sum::inSingle     ? float(sum) + float(x) * float(y)
              : how == Sum::inDouble   ? double(sum) + x * y
              : how == Sum::asIfStored ? T(wide)
                                       : wide;
      }
      result(i, j) = T(sum);
    }
  }
  return result;
}

/// The last element of the last result, when the last row of src1 and the last column of src2 end
/// with these elements and all others are zero. The inner size is `order`; `cols` may differ.
double dot(const std::string& name, Layout layout, int order, int cols,
           const std::vector<double>& row, const std::vector<double>& column,
           Controls controls = {}) {
  Call call(name, shape(name, order, order, cols), layout);
  Dense a(order, order), b(order, cols);
  const int terms = row.size(), last = call.count() - 1;
  for (int k = 0; k < terms; ++k) {
    a(order - 1, order - terms + k) = row[k];
    b(order - terms + k, cols - 1) = column[k];
  }
  call.write("src1", last, a);
  call.write("src2", last, b);
  call.run(controls);
  return call.read("dst", last)(order - 1, cols - 1);
}

TEST(MatrixProducts, OrderOfChecks) {
  expectOrderOfChecks("Mul_[mt][mt]_.*", "nulls sizes agreement strides shifts");
  expectOrderOfChecks("Mul_([mt]a[mt]a?|[mt][mt]a)_.*",
                      "nulls count sizes agreement elementPointers strides shifts");
}

TEST(MatrixProducts, EachPathRoundsInItsOwnPlaces) {
  const std::array<int, 3> shapes[] = {{3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}, {2, 2, 2},
                                       {7, 7, 7}, {3, 4, 3}, {3, 3, 4}, {4, 3, 3}};
  for (const Path& path : paths) {
    for (const std::string& name : exportsMatching(path.pattern)) {
      const auto exact = matches(name, ".*32f.*") ? exactProduct<float> : exactProduct<double>;
      for (const auto& [rows, inner, cols] : shapes) {
        const bool square = rows == inner && cols == inner && inner >= 3 && inner <= 6;
        Call call(name, shape(name, rows, inner, cols), path.layout);
        call.run({.x87Precision = 64});
        const int k = call.count() - 1;
        EXPECT_EQ(call.read("dst", k), exact(square ? path.square : path.loop, call.read("src1", k),
                                             call.read("src2", k)))
            << name << ", " << rows << inner << cols << ", gap " << path.layout.elemGap;
      }
    }
  }
}

TEST(MatrixProducts, ProductsThatOverflowCancelOnlyInAWiderRange) {
  for (const Path& path : paths) {
    for (const std::string& name : exportsMatching(path.pattern)) {
      const bool single = matches(name, ".*32f.*");
      const double x = single ? 0x1p100 : 0x1p520;
      for (const auto& [cols, how] : {std::pair{3, path.square}, {4, path.loop}}) {
        const bool wider = how == Sum::onX87 || (how == Sum::inDouble && single);
        const double expected = wider ? 1 : how == Sum::asIfStored ? INFINITY : NAN;
        EXPECT_EQ(Dense{{dot(name, path.layout, 3, cols, {x, x, 1}, {x, -x, 1})}},
                  Dense{{expected}})
            << name << ", " << cols << " columns, gap " << path.layout.elemGap;
      }
    }
  }
}

TEST(MatrixProducts, X87SquaresKeepTheRangeAndControlsOfThatUnit) {
  const struct {
    std::vector<double> row, column;
    Controls controls;
    double expected;
  } cases[] = {
      // One extreme factor is enough. The small products are each half the least subnormal.
      {{0x1p1000, 0x1p1000, 1}, {0x1p100, -0x1p100, 1}, {}, 1},
      {{0x1p-1000, 0x1p-1000}, {0x1p-75, 0x1p-75}, {}, 0x1p-1074},
      {{0x1p-1074, 0x1p-1074}, {-0.5, -0.5}, {}, -0x1p-1074},
      {{1, 0x1p-30}, {1, 1}, {.x87Precision = 24}, 1},
      {{1, 0x1p-60}, {1, 1}, {.x87Rounding = Rounding::up}, 1 + 0x1p-52},
      {{1, 0x1p-60}, {1, 1}, {.sseRounding = Rounding::up}, 1},
      {{0x1p-500, 0x1p-500}, {0x1p-500 + 0x1p-552, -0x1p-500}, {.flushToZero = true}, 0x1p-1052}};
  for (const Path& path : paths) {
    if (path.square != Sum::onX87) continue;
    for (const std::string& name : exportsMatching(path.pattern)) {
      for (const int n : {3, 4, 5, 6}) {
        for (const auto& c : cases) {
          SCOPED_TRACE(testing::Message() << name << ", order " << n << ", case " << &c - cases);
          EXPECT_EQ(dot(name, path.layout, n, n, c.row, c.column, c.controls), c.expected);
          EXPECT_EQ(dot(name, path.layout, n, n, c.column, c.row, c.controls), c.expected);
        }
      }
    }
  }
}

TEST(MatrixProducts, OnlySquaresKeepANegativeZeroAndNoneSkipsAZeroFactor) {
  for (const Path& path : paths) {
    for (const std::string& name : exportsMatching(path.pattern)) {
      for (const int cols : {3, 4}) {
        const double zero = dot(name, path.layout, 3, cols, {0, 0, 0}, {-1, -1, -1});
        EXPECT_EQ(Dense{{zero}}, Dense{{cols == 3 ? -0.0 : 0.0}}) << name;
        EXPECT_TRUE(std::isnan(dot(name, path.layout, 3, cols, {0}, {INFINITY}))) << name;
      }
    }
  }
}

TEST(MatrixProducts, SquaresMayOverwriteEitherFactor) {
  for (const Path& path : paths) {
    for (const std::string& name : exportsMatching(path.pattern)) {
      for (const int order : {3, 4, 5, 6}) {
        for (const char* factor : {"src1", "src2"}) {
          Call call(name, order, path.layout);
          call.run();
          const int last = call.count() - 1;
          const Dense first = call.read("dst"), second = call.read("dst", last);
          if (call.info.operand(factor).isArray || last == 0) {
            call.alias("dst", factor);
          } else {  // The single factor lies on the first result, and must still serve the second.
            const Dense single = call.read(factor);
            call.alias(factor, "dst");
            if (name.ends_with("_L")) call.argument(factor) = call.address("dst", 0, 0, 0);
            call.write(factor, single);
          }
          call.run();
          EXPECT_EQ(call.read("dst"), first) << name << " on " << factor;
          EXPECT_EQ(call.read("dst", last), second) << name << " on " << factor;
        }
      }
    }
  }
}

// dst on an array factor, or on both, position for position, in arrays that fill checks of 4 and
// of 32 objects. An object with subnormal elements fails its check, whose objects are then done
// again on the x87 unit from factors that no store may have changed yet.
TEST(MatrixProducts, SquaresOnAnArrayFactorDoAFailedCheckAgainFromTheFactors) {
  for (const Path& path : paths) {
    for (const std::string& name : exportsMatching(path.pattern)) {
      const Export& e = exportNamed(name);
      if (!e.has("count")) continue;
      std::vector<std::vector<std::string>> overlaps;  // the factors that dst lies on
      for (const char* factor : {"src1", "src2"}) {
        if (e.operand(factor).isArray) overlaps.push_back({factor});
      }
      if (overlaps.size() == 2 && e.operand("src1").code == e.operand("src2").code) {
        overlaps.push_back({"src1", "src2"});
      }
      for (const int n : {3, 4, 6}) {
        for (const std::vector<std::string>& factors : overlaps) {
          for (const int at : {1, 17}) {
            SCOPED_TRACE(testing::Message() << name << ", order " << n << ", dst on "
                                            << factors.back() << ", object " << at);
            const Sizes sizes = Sizes(n).with("count", 40);
            Call separate(name, sizes, path.layout), onFactors(name, sizes, path.layout);
            for (Call* call : {&separate, &onFactors}) {
              if (factors.size() == 2) call->alias("src2", "src1");
              call->write(factors[0], at, 0x1p-1060 * call->read(factors[0], at));
            }
            for (const std::string& factor : factors) onFactors.alias("dst", factor);
            ASSERT_EQ(separate.run(), vokOk);
            ASSERT_EQ(onFactors.run(), vokOk);
            for (int k = 0; k < 40; ++k) {
              EXPECT_EQ(bitsOf(onFactors.read("dst", k)), bitsOf(separate.read("dst", k))) << k;
            }
          }
        }
      }
    }
  }
}

// dst lies two elements past an array factor, and its second object on that factor's second: the
// first columns of each row of the first result fall on the last columns of that row of its factor,
// which must be read first, and its last row on the first row of the second factor, which is read
// after it. A left factor of order 4, read where it lies, is read so only if it lies apart.
TEST(MatrixProducts, EachObjectOfAnArrayFactorIsReadBeforeItsFirstStore) {
  for (const auto& [pattern, factor] :
       {std::pair{"Mul_[mt]ma_32f", "src2"}, {"Mul_ma[mt]a?_32f", "src1"}}) {
    for (const std::string& name : exportsMatching(pattern)) {
      for (const int n : {3, 4, 5, 6}) {
        Call call(name, n);
        std::map<std::string, Dense> objects[2];
        for (const int k : {0, 1}) {
          for (const char* source : {"src1", "src2"}) {
            objects[k].emplace(source, call.read(source, k));
          }
        }
        call.alias("dst", factor);
        call.argument("dst") = call.address(factor, 0, 0, 2);
        call.argument("dstObjStride") =
            int(call.address(factor, 1, 0, 0) - call.address(factor, 0, 0, 2));
        call.run();
        const auto product = [&](const std::map<std::string, Dense>& f) {
          return exactProduct<float>(Sum::inDouble, f.at("src1"), f.at("src2"));
        };
        Dense first = product(objects[0]);
        Dense& next = objects[1].at(factor);
        next(0, 0) = first(n - 1, n - 2), next(0, 1) = first(n - 1, n - 1);
        const Dense second = product(objects[1]);
        first(n - 1, n - 2) = second(0, 0), first(n - 1, n - 1) = second(0, 1);
        EXPECT_EQ(call.read("dst", 0), first) << name << ", order " << n;
        EXPECT_EQ(call.read("dst", 1), second) << name << ", order " << n;
      }
    }
  }
}

// Rows of dst one element closer than its width: the last element of each row shares its bytes with
// the first of the next, which is stored later.
TEST(MatrixProducts, SquaresStoreRowByRow) {
  for (const std::string& name : exportsMatching("Mul_([mt]a?[mt]a?)_..f")) {
    for (const int n : {3, 4, 5, 6}) {
      Call call(name, n);
      call.run();
      Dense expected = call.read("dst", 1);
      call.argument("dstRowStride") = (n - 1) * call.info.elementSize();
      call.run();
      for (int i = 0; i + 1 < n; ++i) expected(i, n - 1) = expected(i + 1, 0);
      EXPECT_EQ(call.read("dst", 1), expected) << name << ", order " << n;
    }
  }
}

TEST(MatrixProducts, TheLaterOfTwoOverlappingResultsWins) {
  for (const std::string& name : exportsMatching("Mul_([mt]a[mt]a?|[mt][mt]a)_..f(_P)?")) {
    for (const int order : {2, 3}) {
      Call call(name, order);
      call.run();
      const Dense later = call.read("dst", 1);
      call.argument("dstObjStride") = call.info.elementSize();
      call.run();
      EXPECT_EQ(call.read("dst", 1), later) << name;
    }
  }
}

TEST(MatrixProducts, ElementPointersAreServedRowByRowExceptInLoopsOfTwoTransposes) {
  for (const std::string& name : exportsMatching(products + "..f_P")) {
    for (const int order : {2, 3}) {
      Call call(name, order);
      call.run();
      const Dense apart = call.read("dst");
      // dst(0, 1) and dst(1, 0) become one element, which keeps the later store.
      call.table("dst")[1] = call.table("dst")[order];
      call.run();
      const bool byColumns = order == 2 && matches(name, "Mul_(tt|tat|tta)_.*");
      EXPECT_EQ(call.read("dst")(0, 1), byColumns ? apart(0, 1) : apart(1, 0)) << name;
    }
  }
}

// Objects are done in ascending order in every description, so of two objects that share a
// destination the later one's result remains.
TEST(MatrixProductsOfArrays, TheLaterOfTwoObjectsThatShareADestinationWins) {
  for (const std::string& name : exportsMatching("Mul_([mt]a[mt]a|[mt][mt]a)_..f_L")) {
    for (const int order : {2, 3}) {
      Call call(name, Sizes(order).with("count", 3));
      call.run();
      const Dense later = call.read("dst", 1);
      call.table("dst")[0] = call.table("dst")[1];
      call.run();
      EXPECT_EQ(call.read("dst", 1), later) << name << ", order " << order;
    }
  }
}

/// Each kernel of the 64f products of squares whose prescribed arithmetic is the x87 unit's, a
/// test case of its own.
struct X87SquareKernel {
  std::string name;
  Layout layout;
};

void PrintTo(const X87SquareKernel& k, std::ostream* out) {
  *out << k.name << (k.layout.elemGap ? " strided" : " packed");
}

std::vector<X87SquareKernel> x87SquareKernels() {
  const std::pair<const char*, Spacing> patterns[] = {
      {"Mul_[mt][mt]_64f(_P)?", Spacing::scattered},
      {"Mul_[mt]a[mt]a_64f(_P)?", Spacing::either},
      {"Mul_([mt]a[mt]a_64f_L|([mt]a[mt]|[mt][mt]a)_64f(_L)?)", Spacing::scattered},
      {"Mul_tta_64f", Spacing::adjacent}};
  std::vector<X87SquareKernel> kernels;
  for (const auto& [pattern, spacing] : patterns) {
    if (!hasExports(pattern)) continue;
    for (const auto& [name, layout] : kernelsMatching(pattern, spacing)) {
      kernels.push_back({name, layout});
    }
  }
  return kernels;
}

class X87SquareKernels : public testing::TestWithParam<X87SquareKernel> {};

INSTANTIATE_TEST_SUITE_P(Each, X87SquareKernels, testing::ValuesIn(x87SquareKernels()),
                         [](const testing::TestParamInfo<X87SquareKernel>& k) {
                           return k.param.name + (k.param.layout.elemGap ? "_strided" : "_packed");
                         });

/// A product of squares alone whose prescribed arithmetic is the x87 unit's goes over `double`
/// where every element of both factors is zero or of a magnitude in [2^-450, 2^500) and the
/// controls match: at the edges of that range, beyond them, with zeros of both signs, with two
/// NaNs in one sum, and with products that leave the range of `double`, each as a single product
/// and as an array of one, it gives the x87 unit's bits.
TEST_P(X87SquareKernels, AProductAloneGoesOverDoubleOnlyWithinItsRange) {
  const auto& [name, layout] = GetParam();
  const double below = 0x1p-450 * (1 - 0x1p-53), top = 0x1p500 * (1 - 0x1p-53);
  const auto [first, second] = nanPairs[0];
  for (const int n : {3, 4, 6}) {
    std::mt19937 generator(n);
    const Dense a = Dense::random(n, n, generator), b = Dense::random(n, n, generator);
    // Elements of the random factor and then these.
    const auto with = [](Dense m, std::initializer_list<std::tuple<int, int, double>> elements) {
      for (const auto& [r, c, x] : elements) m(r, c) = x;
      return m;
    };
    const std::pair<Dense, Dense> factors[] = {
        {a, b},
        {with(a, {{0, 0, 0x1p-450}}), with(b, {{0, 0, top}, {1, 0, -top}})},
        {with(a, {{0, 1, below}}), b},
        {a, with(b, {{n - 1, 0, 0x1p500}})},
        {with(a, {{0, 0, 0.0}, {0, 1, -0.0}}), with(b, {{0, 0, -0.0}})},
        {with(a, {{1, 1, 0x1p-1060}}), b},
        {with(a, {{0, 0, first}, {0, 1, second}}), b},
        {with(a, {{2, 2, INFINITY}}), with(b, {{0, 2, -INFINITY}})},
        {0x1p499 * a, 0x1p499 * b},
        {0x1p600 * a, 0x1p600 * b},
        {0x1p-530 * a, 0x1p-530 * b},
    };
    for (const auto& [left, right] : factors) expectAsOnX87(name, layout, {left, right});
  }
}

// Where the x87 unit's arithmetic is prescribed, an object whose sums meet two NaNs goes again
// alone, so a check must see the NaNs of every step that it holds or has stored. The first array
// factor has two NaNs in the sums of its first row or column, at each place of a check of 32
// objects stored as they are formed, and of 4 held for it. (Where SSE2's arithmetic is prescribed,
// which of two NaNs in one sum comes out is not.)
TEST(MatrixProducts, TwoNaNsInOneSumGiveTheX87NaNAtEachPlaceOfACheck) {
  for (const auto& [name, layout] : x87SquareKernels()) {
    const Export& e = exportNamed(name);
    if (!e.has("count")) continue;
    const bool leftIsArray = e.operand("src1").isArray;
    for (const int n : {3, 4, 6}) {
      for (const auto& [first, second] : nanPairs) {
        Dense withNaNs = Dense::identity(n, n);
        withNaNs(0, 0) = first;
        (leftIsArray ? withNaNs(0, 1) : withNaNs(1, 0)) = second;
        std::vector<Dense> factors = {withNaNs};
        if (leftIsArray && e.operand("src2").isArray) factors.push_back(Dense::identity(n, n));
        expectAsAloneAtEachPlace(name, n, 64, layout, factors, {0, 1, 3, 5, 31, 40, 63});
      }
    }
  }
}

// A product of 2 x 3 by 3 x 4, whichever factor is transposed: each table has its own count of
// entries, which a square product would hide.
TEST(MatrixProductsSingle, TablesOfElementPointersAreCheckedUpToTheirOwnCounts) {
  for (const std::string& name : exportsMatching("Mul_([mt]a[mt]a?|[mt][mt]a)_..f_P")) {
    const Export& e = exportNamed(name);
    const bool left = e.operand("src1").code == 't', right = e.operand("src2").code == 't';
    const Sizes sizes = Sizes(3)
                            .with(left ? "src1Width" : "src1Height", 2)
                            .with(right ? "src2Height" : "src2Width", 4);
    for (const auto& [operand, entries] : {std::pair{"src1", 6}, {"src2", 12}, {"dst", 8}}) {
      Call call(name, sizes);
      ASSERT_EQ(call.run(), vokOk) << name;
      call.table(operand)[entries - 1] = nullptr;
      EXPECT_EQ(call.run(), vokErrNullPtr) << name << ", " << operand;
    }
  }
}

}  // namespace
}  // namespace vokm::test
