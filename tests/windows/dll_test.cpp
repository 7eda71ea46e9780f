// What Windows and a program's import table see of the DLL.
#include "windows/dll.h"

#include <gtest/gtest.h>

#include <set>

#include "support/exports.h"

namespace vokm::test {
namespace {

TEST(Dll, ExportsEachNameAtItsOwnOrdinalAndNothingElse) {
  const Dll& dll = Dll::get();
  std::map<std::string, int> expected = {{"vokmGetLibVersion", 261}};
  for (const Export& e : allExports()) expected[e.name] = e.ordinal;
  EXPECT_EQ(dll.ordinals, expected);

  std::set<void*> addresses;
  for (int ordinal = 1; ordinal <= 689; ++ordinal) addresses.insert(dll.byOrdinal(ordinal));
  addresses.erase(nullptr);
  EXPECT_EQ(addresses.size(), expected.size());
  EXPECT_STREQ(dll.at(dll.read<uint32_t>(dll.directory(Dll::exports).address + 12)),
               "vokmz3-5.1.dll");
}

TEST(Dll, KeepsItsPublishedOrdinals) {
  const std::pair<const char*, int> published[] = {{"vokmExtract_m_32f", 211},
                                                   {"vokmExtract_ma_32f", 215},
                                                   {"vokmLoadIdentity_ma_32f", 324},
                                                   {"vokmTranspose_ma_64f_P", 689}};
  for (const auto& [name, ordinal] : published) EXPECT_EQ(Dll::get().ordinals.at(name), ordinal);
}

TEST(Dll, StandsAlone) {
  const Dll& dll = Dll::get();
  const Dll::Range imports = dll.directory(Dll::imports);
  EXPECT_EQ(std::string(dll.at(imports.address), imports.size), std::string(imports.size, '\0'));
  EXPECT_EQ(dll.directory(Dll::threadStorage).size, 0u);
  for (const Dll::Section& section : dll.sections) {
    const bool isTheLoaders = section.name == ".idata" || section.name == ".rsrc";
    EXPECT_TRUE(!section.writable || isTheLoaders) << section.name;
  }
  for (int reason = 0; reason < 4; ++reason) EXPECT_EQ(dll.callEntry(reason), 1);
  // A budget against instantiations gone wild: the 637 exports take about 5.7 MB, most of it the
  // closed forms of orders 3 to 6 unrolled for each description, and for arrays of one object once
  // more.
  EXPECT_LT(dll.fileSize, 6u << 20);
}

TEST(Dll, CarriesItsVersionResource) {
  const auto [address, size] = Dll::get().directory(Dll::resources);
  const std::u16string resource(reinterpret_cast<const char16_t*>(Dll::get().at(address)),
                                size / 2);

  // The fixed record: signature, format, both versions, flags, system, type, subtype and date.
  const std::u16string record = {0x04BD, 0xFEEF, 0, 1, 1, 5, 151, 80, 1, 5, 151, 80, 0x3F,
                                 0,      0,      0, 4, 4, 2, 0,   0,  0, 0, 0,   0,  0};
  EXPECT_NE(resource.find(record), resource.npos);
  EXPECT_NE(resource.find(u"040904B0"), resource.npos);

  const std::pair<std::u16string, std::u16string> texts[] = {
      {u"FileVersion", u"5,1,80, 151"},
      {u"ProductVersion", u"v5.1"},
      {u"InternalName", u"vokmz3-5.1.dll"},
      {u"OriginalFilename", u"vokmz3-5.1.dll"},
      {u"FileDescription", u"vokmz3-5.1.dll is an vokm dynamic library"},
      {u"Translation", {0x0409, 1200}}};
  for (const auto& [key, text] : texts) {
    const size_t value = resource.find_first_not_of(u'\0', resource.find(key) + key.size());
    EXPECT_TRUE(resource.c_str() + value == text) << std::string(key.begin(), key.end());
  }
}

}  // namespace
}  // namespace vokm::test
