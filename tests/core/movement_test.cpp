#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/faults.h"
#include "support/model.h"

namespace vokm::test {
namespace {

const bool copy = addModel({"(Copy|Extract)_.*", [](const Call& call, int k) {
                              EXPECT_EQ(call.read("dst", k), call.read("src", k));
                            }});

const bool transpose = addModel({"Transpose_.*", [](const Call& call, int k) {
                                   EXPECT_EQ(call.read("dst", k), call.read("src", k).transposed());
                                 }});

const bool identity = addModel(
    {"LoadIdentity_.*", [](const Call& call, int k) {
       EXPECT_EQ(call.read("dst", k), Dense::identity(call.size("height"), call.size("width")));
     }});

TEST(Movement, OrdersOfChecks) {
  const std::pair<const char*, const char*> orders[] = {
      {"Copy_(ma_.*|va_64f_..|va_32f_(P.|.[SL]))",
       "nulls sizes count innerStrides shifts objStrides"},
      {"Copy_va_32f_[SL]P", "nulls sizes count shifts strides"},
      {"Extract_(.a_.*|._..f|v_32f_P|t_64f_P)", "nulls sizes count shifts strides"},
      {"Extract_(v_64f|m_..f|t_32f)_P", "sizes nulls shifts"},
      {"LoadIdentity_ma_32f", "nulls count sizes strides"},
      {"LoadIdentity_ma_(64f|..f_L)", "nulls sizes count strides shifts"},
      {"LoadIdentity_ma_32f_P", "nulls sizes shifts count strides"},
      {"LoadIdentity_ma_64f_P", "nulls sizes elementPointers count shifts strides"},
      {"Transpose_m_.*", "nulls sizes strides shifts"},
      {"Transpose_ma_.*", "nulls count sizes elementPointers strides shifts"}};
  for (const auto& [pattern, order] : orders) expectOrderOfChecks(pattern, order);
}

TEST(Movement, OnlyCopyAndLoadIdentityIgnoreTheObjStrideOfOneObject) {
  for (const std::string& name : exportsMatching("(Copy|Extract|LoadIdentity|Transpose)_.*")) {
    for (const char* stride : {"srcObjStride", "dstObjStride"}) {
      Call call(name, Sizes(3).with("count", 1));
      if (!call.info.has(stride)) continue;
      call.argument(stride) = -6;
      EXPECT_EQ(call.run(), matches(name, "(Copy|Load).*") ? vokOk : vokErrStride) << name;
    }
  }
}

/// Bits that no floating-point instruction would pass unchanged: a signalling NaN of either sign,
/// or a subnormal, with `i` in its payload.
uint64_t fragileBits(int size, int i) {
  const uint64_t payload = uint64_t(i) + 1;
  const uint64_t kinds[2][3] = {{0x7F800000, 0xFF800000, 0},
                                {0x7FF0000000000000, 0xFFF0000000000000, 0}};
  return kinds[size == 8][i % 3] | payload;
}

TEST(Movement, SignallingNaNsAndSubnormalsArriveUnchanged) {
  // Orders 2 to 7 take every block and remainder of the unrolled paths, and the loops; a row gap
  // keeps rows contiguous but apart.
  for (const std::string& name : exportsMatching("(Copy|Extract|Transpose)_.*")) {
    const int size = exportNamed(name).elementSize();
    const bool transposes = name.starts_with("vokmTranspose");
    for (const int order : {2, 3, 4, 5, 6, 7}) {
      for (const Layout& layout : {layouts::packed, Layout{.rowGap = 1, .objGap = 3}}) {
        Call call(name, order, layout);
        const Dense shape = call.read("src");
        for (int k = 0; k < call.count(); ++k) {
          for (int r = 0; r < shape.rows; ++r) {
            for (int c = 0; c < shape.cols; ++c) {
              const uint64_t bits = fragileBits(size, (k * shape.rows + r) * shape.cols + c);
              std::memcpy(call.address("src", k, r, c), &bits, size);
            }
          }
        }
        ASSERT_EQ(call.run({.flushToZero = true}), vokOk) << name;
        for (int k = 0; k < call.count(); ++k) {
          for (int r = 0; r < shape.rows; ++r) {
            for (int c = 0; c < shape.cols; ++c) {
              const std::byte* dst =
                  transposes ? call.address("dst", k, c, r) : call.address("dst", k, r, c);
              EXPECT_EQ(std::memcmp(dst, call.address("src", k, r, c), size), 0)
                  << name << " order " << order << " object " << k << " (" << r << ", " << c << ")";
            }
          }
        }
      }
    }
  }
}

TEST(Movement, OverlappingCopyRunsForwardOneElementAtATime) {
  std::vector<float> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  callExport("vokmCopy_va_32f_SS", {&x[0], 0, 4, &x[1], 0, 4, 9, 1});
  EXPECT_EQ(x, std::vector<float>(10, 1));

  // Object 1 reads x[2] after object 0 has written it; element by element it would still be 3.
  x = {1, 2, 3, 4, 5};
  callExport("vokmCopy_va_32f_SS", {&x[1], 4, 8, &x[0], 4, 8, 2, 2});
  EXPECT_EQ(x, (std::vector<float>{2, 4, 4, 5, 5}));

  // Every destination entry is one element, which keeps the last source element.
  x = {1, 2, 3, 4, 5};
  float* const table[] = {&x[4], &x[4], &x[4], &x[4]};
  callExport("vokmCopy_ma_32f_SP", {&x[0], 0, 8, 4, table, 0, 0, 2, 2, 1});
  EXPECT_EQ(x[4], 4);
}

TEST(Movement, ExtractByElementPointersIsElementMajorUnlessTransposed) {
  const std::pair<const char*, std::vector<double>> cases[] = {
      {"vokmExtract_va_64f_P", {1, 1, 1, 3, 3}},
      {"vokmExtract_ma_64f_P", {1, 1, 1, 3, 3}},
      {"vokmExtract_ta_64f_P", {1, 1, 1, 1, 1}}};
  for (const auto& [name, expected] : cases) {
    std::vector<double> x = {1, 2, 3, 4, 5};
    const double* table[] = {&x[0], &x[1]};
    std::vector<Argument> arguments = {table, 0, 16, &x[1], 2, 2};
    if (exportNamed(name).has("height")) arguments.insert(arguments.end() - 1, 1);
    callExport(name, arguments);
    EXPECT_EQ(x, expected) << name;
  }
}

TEST(Movement, TransposeByElementPointersFollowsTheSourceExceptAtOrders3To6) {
  for (const std::string& name : exportsMatching("Transpose_.*_P")) {
    for (const int order : {2, 3, 6, 7}) {
      // dst(0, 1) and dst(1, 0) are one element, which keeps the later move.
      Call call(name, order);
      call.table("dst")[1] = call.table("dst")[order];
      call.run();
      const Dense src = call.read("src");
      EXPECT_EQ(call.read("dst")(0, 1), order == 3 || order == 6 ? src(0, 1) : src(1, 0)) << name;
    }
  }
}

TEST(Movement, TransposeTakesTheSourcesSizesAndExtractTheResults) {
  // A source of 2 rows and 3 columns, and its transpose.
  const std::vector<float> rows = {1, 2, 3, 4, 5, 6}, columns = {1, 4, 2, 5, 3, 6};
  std::vector<float> dst(6);
  const float* srcTable[6];
  float* dstTable[6];
  for (int i = 0; i < 6; ++i) srcTable[i] = &rows[i], dstTable[i] = &dst[i];
  const std::pair<const char*, std::vector<Argument>> cases[] = {
      {"vokmTranspose_m_32f", {rows.data(), 12, 4, 3, 2, dst.data(), 8, 4}},
      {"vokmTranspose_m_32f_P", {srcTable, 0, 3, 2, dstTable, 0}},
      {"vokmExtract_t_32f", {rows.data(), 12, 4, dst.data(), 2, 3}},
      {"vokmExtract_t_32f_P", {srcTable, 0, dst.data(), 2, 3}}};
  for (const auto& [name, arguments] : cases) {
    std::ranges::fill(dst, -1.0f);
    EXPECT_EQ(callExport(name, arguments), vokOk) << name;
    EXPECT_EQ(dst, columns) << name;
  }
}

TEST(Movement, EveryElementPointerIsTestedBeforeCountShiftsAndObjStrides) {
  const std::pair<const char*, const char*> cases[] = {{"vokmTranspose_ma_32f_P", "srcObjStride"},
                                                       {"vokmTranspose_ma_64f_P", "dstShift"},
                                                       {"vokmLoadIdentity_ma_64f_P", "count"},
                                                       {"vokmLoadIdentity_ma_64f_P", "dstShift"}};
  for (const auto& [name, spoiled] : cases) {
    for (const char* table : {"src", "dst"}) {
      if (!exportNamed(name).has(table)) continue;
      Call call(name, 3);
      call.table(table)[8] = nullptr;  // the last entry of 3 x 3
      call.argument(spoiled) = -8;
      EXPECT_EQ(call.run(), vokErrNullPtr) << name << " " << table;
      call.argument("width") = 0;
      EXPECT_EQ(call.run(), vokErrSize) << name << " " << table;
    }
  }
}

TEST(Movement, IdentityZeroesARowBeforeItSetsTheDiagonal) {
  float x = 7;
  float* table[] = {&x, &x};
  callExport("vokmLoadIdentity_ma_32f_P", {table, 0, 0, 2, 1, 1});
  EXPECT_EQ(x, 1);
}

TEST(Version, IsOneConstantRecord) {
  const auto query =
      reinterpret_cast<decltype(&vokmGetLibVersion)>(findSymbol("vokmGetLibVersion"));
  const VokVersionRecord& v = *query();
  EXPECT_EQ(&v, query());
  EXPECT_EQ((std::array{v.versionMajor, v.versionMinor, v.buildMajor, v.buildNumber}),
            (std::array{5, 1, 80, 151}));
  EXPECT_EQ(std::memcmp(v.cpuCode, "z3\0", 4), 0);
  EXPECT_STREQ(v.fileName, "vokmz3-5.1.dll");
  EXPECT_STREQ(v.versionText, "v5.1");
  EXPECT_STREQ(v.buildDate, "Mar  7 2006");
}

}  // namespace
}  // namespace vokm::test
