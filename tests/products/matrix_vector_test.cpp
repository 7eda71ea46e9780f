#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/faults.h"
#include "support/model.h"

namespace vokm::test {
namespace {

const std::string mul = "Mul_[mt]a?va?_", gaxpy = "Gaxpy_mva?_";
const std::string either = "(" + mul + "|" + gaxpy + ")";

/// A product without an addend adds zeros.
Dense addendOf(const Call& call, int k) {
  return call.info.has("src3") ? call.read("src3", k) : Dense(1, call.read("dst").cols);
}

void verify(const Call& call, int k) {
  const Dense x = call.read("src2", k);
  expectNear(call.read("dst", k), x * call.read("src1", k).transposed() + addendOf(call, k),
             (x.cols + 1) * x.cols * call.epsilon());
}

const bool model = addModel({either + ".*", verify});

/// A call whose matrix, as used, has `rows` rows of `terms` elements.
Call shaped(const std::string& name, int rows, int terms, Layout layout = {}) {
  const bool transposed = exportNamed(name).operand("src1").code == 't';
  const Sizes sizes = Sizes(terms).with(transposed ? "width" : "height", rows).with("count", 9);
  return Call(name, sizes, layout);
}

/// The same with every row equal to `row`, vectors of ones, and addends of -0.0.
Call summing(const std::string& name, int rows, const std::vector<double>& row, Layout layout) {
  Call call = shaped(name, rows, row.size(), layout);
  Dense matrix(rows, row.size());
  for (size_t i = 0; i < matrix.at.size(); ++i) matrix.at[i] = row[i % row.size()];
  call.write("src1", matrix);
  call.fill("src2", 1);
  if (call.info.has("src3")) call.fill("src3", -0.0);
  return call;
}

enum Path { sse, pairs, x87, x87SomeRowsEarly, stored };

/// Row i of a * x + addend on one path. `Wide` has the x87 precision of the call.
template <class T, class Wide>
double rowSum(Path path, const Dense& a, int i, const Dense& x, T addend) {
  if (path == pairs) {
    const auto p = [&](int j) { return j < a.cols ? a(i, j) * x(0, j) : 0; };
    return (((p(0) + p(1)) + (p(2) + p(3))) + (p(4) + p(5))) + addend;
  }
  Wide sum = 0;
  for (int j = 0; j < a.cols; ++j) {
    const Wide product = Wide(a(i, j)) * x(0, j);
    sum = path == sse ? T(sum) + T(product) : path == stored ? T(sum + product) : sum + product;
  }
  const char* const early[] = {"---", "----", "-EE--", "EEEE--"};
  if (path == x87SomeRowsEarly && early[a.cols - 3][i] == 'E') sum = T(sum);
  return T(sum + addend);
}

template <class Wide>
void expectPath(Path path, Call call) {
  ASSERT_EQ(call.run({.x87Precision = std::numeric_limits<Wide>::digits}), vokOk);
  const auto sum = [&](auto... all) {
    return call.info.elementSize() == 4 ? rowSum<float, Wide>(all...)
                                        : rowSum<double, Wide>(all...);
  };
  for (int k = 0; k < call.count(); ++k) {
    const Dense a = call.read("src1", k), x = call.read("src2", k);
    Dense expected = addendOf(call, k);
    for (int i = 0; i < a.rows; ++i) expected(0, i) = sum(path, a, i, x, expected(0, i));
    ASSERT_EQ(call.read("dst", k), expected) << a.rows << " x " << a.cols;
  }
}

TEST(MatrixVector, EveryExportRoundsAsItsPathDoes) {
  struct Paths {
    Path square, other;
  };
  const struct {
    std::string pattern;
    Paths contiguous, strided;
  } forms[] = {{mul + "32f(_L)?", {x87, sse}, {x87, sse}},
               {mul + "..f_P|Gaxpy_mv_64f_P", {x87, stored}, {x87, stored}},
               {"Mul_ma?va?_64f|Gaxpy_mv_64f", {pairs, x87}, {x87, x87}},
               {"Mul_ta?va?_64f|Mul_ta?va_64f_L", {x87, x87}, {x87, x87}},
               {"Mul_(ma?va?|tav)_64f_L", {pairs, stored}, {x87, x87}},
               {gaxpy + "32f", {sse, sse}, {sse, sse}},
               {gaxpy + "32f_[PL]", {sse, stored}, {sse, stored}},
               {"Gaxpy_mva_64f", {pairs, x87}, {x87SomeRowsEarly, x87}},
               {"Gaxpy_mva_64f_P", {x87SomeRowsEarly, stored}, {x87SomeRowsEarly, stored}},
               {"Gaxpy_mva_64f_L", {pairs, stored}, {x87SomeRowsEarly, stored}}};
  const std::pair<int, int> shapes[] = {{3, 3}, {4, 4}, {5, 5}, {6, 6}, {2, 2},
                                        {7, 7}, {5, 6}, {4, 3}, {11, 9}};
  for (const std::string& name : exportsMatching(either + ".*")) {
    SCOPED_TRACE(name);
    const auto form =
        std::ranges::find_if(forms, [&](auto& f) { return matches(name, f.pattern); });
    ASSERT_NE(form, std::end(forms));
    for (const auto& [layout, paths] :
         {std::pair{layouts::padded, form->contiguous}, {layouts::strided, form->strided}}) {
      for (const auto& [rows, terms] : shapes) {
        const Path path = rows == terms && rows >= 3 && rows <= 6 ? paths.square : paths.other;
        expectPath<double>(path, shaped(name, rows, terms, layout));
        expectPath<long double>(path, shaped(name, rows, terms, layout));
      }
    }
  }
}

TEST(MatrixVector, SumsShowTheirStartTheirRangeAndTheControls) {
  const Controls extended{.x87Precision = 64};
  const std::string x87Singles = mul + "32f.*", x87Doubles = "Mul_ta?va?_64f";
  const struct {
    std::string pattern;
    int rows;
    std::vector<double> row;
    Controls controls;
    double expected;
  } cases[] = {// Only the orders 3 to 6 start from the first product.
               {either + ".*", 3, {-0.0, -0.0, -0.0}, {}, -0.0},
               {either + ".*", 6, std::vector(6, -0.0), extended, -0.0},
               {either + ".*", 1, {-0.0}, {}, 0},
               {either + ".*", 4, {-0.0, -0.0, -0.0}, {}, 0},
               // `32f` x87 sums obey the x87 controls, and those of SSE not at all.
               {x87Singles, 6, {0x1p24, 1, 1, 1, 1, 1}, {}, 0x1p24 + 4},
               {x87Singles, 6, {0x1p24, 1, 1, 1, 1, 1}, {.x87Precision = 24}, 0x1p24},
               {x87Singles, 3, {0x1p60, 1, -0x1p60}, {}, 0},
               {x87Singles, 3, {0x1p60, 1, -0x1p60}, extended, 1},
               {x87Singles, 3, {0x1p24, 1, 0}, {.x87Rounding = Rounding::up}, 0x1p24 + 2},
               {x87Singles, 3, {0x1p24, 1, 0}, {.sseRounding = Rounding::up}, 0x1p24},
               {x87Singles, 3, {0x1p-140, 0x1p-140, 0}, {.flushToZero = true}, 0x1p-139},
               // SSE sums obey the SSE controls.
               {gaxpy + "32f.*", 3, {0x1p24, 1, 0}, {.sseRounding = Rounding::up}, 0x1p24 + 2},
               {either + "32f", 2, {0x1p-140, 0x1p-140}, {.flushToZero = true}, 0},
               // A sum in an x87 register may leave the range of `double`; a stored one may not.
               {x87Doubles, 3, {0x1p1023, 0x1p1023, -0x1p1023}, {}, 0x1p1023},
               {either + "64f", 2, {0x1p1023, 0x1p1023, -0x1p1023}, {}, 0x1p1023},
               {either + "64f_P", 2, {0x1p1023, 0x1p1023, -0x1p1023}, {}, INFINITY}};
  for (const auto& c : cases) {
    for (const std::string& name : exportsMatching(c.pattern)) {
      for (const Layout& layout : {layouts::packed, layouts::strided}) {
        Call call = summing(name, c.rows, c.row, layout);
        call.run(c.controls);
        EXPECT_EQ(call.read("dst"), Dense(1, c.rows, c.expected)) << name << ", " << &c - cases;
      }
    }
  }
}

TEST(MatrixVector, OrderOfChecks) {
  expectOrderOfChecks("(Mul_[mt]|Gaxpy_m)v_.*", "nulls sizes agreement strides shifts");
  expectOrderOfChecks("(Mul_[mt](va|av|ava)|Gaxpy_mva)_.*",
                      "nulls count sizes agreement elementPointers strides shifts");
}

TEST(MatrixVector, GaxpyMayAccumulateInPlace) {
  for (const std::string& name : exportsMatching(gaxpy + ".*")) {
    for (const int order : {2, 5, 7}) {
      for (const Layout& layout : {layouts::packed, layouts::strided}) {
        Call apart(name, order, layout), inPlace(name, order, layout);
        inPlace.alias("dst", "src3");
        apart.run();
        inPlace.run();
        const int last = apart.count() - 1;
        EXPECT_EQ(inPlace.read("dst", last), apart.read("dst", last)) << name;
      }
    }
  }
}

TEST(MatrixVector, DestinationsThatShareMemoryKeepTheLaterObject) {
  for (const std::string& name : exportsMatching("Mul_[mt]ava_..f(_P)?")) {
    for (const int order : {4, 7}) {
      Call apart(name, order), shared(name, order);
      shared.argument("dstObjStride") = shared.info.elementSize();
      apart.run();
      shared.run();
      EXPECT_EQ(shared.read("dst", 0)(0, 0), apart.read("dst", 0)(0, 0)) << name;
      EXPECT_EQ(shared.read("dst", 1), apart.read("dst", 1)) << name;
    }
  }
}

}  // namespace
}  // namespace vokm::test
