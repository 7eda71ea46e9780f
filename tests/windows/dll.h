// A loader that is just enough for a 32-bit DLL without imports. The tests and the DLL's race
// both use it.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vokm::test {

/// Calls a function that removes its own arguments, as the DLL's exports do, with `words` on the
/// stack. Successive calls try every 4-byte alignment of the stack; `bytesLeft` is what the callee
/// failed to remove.
int callStandard(void* function, const std::vector<uint32_t>& words, int* bytesLeft);

class Dll {
 public:
  enum Directory { exports = 0, imports = 1, resources = 2, relocations = 5, threadStorage = 9 };
  struct Range {
    uint32_t address, size;  // relative to the image's base
  };
  struct Section {
    std::string name;
    Range range;
    bool writable;
  };

  /// The DLL under test: mapped read-only away from its preferred base, relocated, and attached.
  static const Dll& get();

  template <class T>
  T read(uint32_t address) const {
    T x;
    std::memcpy(&x, image_ + address, sizeof x);
    return x;
  }
  const char* at(uint32_t address) const { return image_ + address; }
  Range directory(Directory which) const { return read<Range>(optionalHeader_ + 96 + 8 * which); }

  /// Null for an empty ordinal.
  void* byOrdinal(int ordinal) const;
  /// Throws if the entry routine does not remove exactly its arguments.
  int callEntry(int reason) const;

  size_t fileSize;
  std::vector<Section> sections;
  std::map<std::string, int> ordinals;

 private:
  explicit Dll(const char* path);
  void map(const std::string& file);
  void relocate();
  void readExportNames();

  char* image_;
  uint32_t optionalHeader_;
};

}  // namespace vokm::test
