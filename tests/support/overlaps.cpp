#include "support/overlaps.h"

#include <gtest/gtest.h>

namespace vokm::test {
namespace {

void expectInPlace(const std::string& name, const std::string& source, int size, Layout layout) {
  Call separate(name, size, layout), inPlace(name, size, layout);
  inPlace.alias("dst", source);
  ASSERT_EQ(separate.run(), vokOk);
  ASSERT_EQ(inPlace.run(), vokOk);
  for (int k = 0; k < separate.count(); ++k) {
    EXPECT_EQ(inPlace.read("dst", k), separate.read("dst", k))
        << name << " on " << source << " at size " << size;
  }
}

}  // namespace

void expectInPlaceOnPlainSources(const std::string& pattern) {
  for (const std::string& name : exportsMatching(pattern)) {
    const Export& e = exportNamed(name);
    for (const OperandInfo& o : e.operands) {
      if (!o.isSource || o.code != e.operand("dst").code || o.isArray != e.has("count")) continue;
      for (const int size : {3, 6, 13}) {
        expectInPlace(name, o.name, size, layouts::packed);
        expectInPlace(name, o.name, size, layouts::strided);
      }
    }
  }
}

Dense runOneElementAbove(Call& call, const std::string& source) {
  const int len = call.size("len"), e = call.info.elementSize();
  std::vector<std::byte> buffer((len + 1) * e);
  call.argument(source) = &buffer[0];
  call.argument("dst") = &buffer[e];
  call.fill(source, 1);
  EXPECT_EQ(call.run(), vokOk);
  return call.read("dst");
}

}  // namespace vokm::test
