// Memory between two guard pages, for one operand or one table of pointers.
#pragma once

#include <cstddef>
#include <vector>

namespace vokm::test {

class Region {
 public:
  /// `size` bytes that lie `offset` bytes from the page in front or from the page behind. Every
  /// byte between the pages is a canary, which reads as a NaN in both element types.
  Region(size_t size, size_t offset, bool atEnd);
  Region(const Region&) = delete;
  ~Region();

  std::byte* data() const { return data_; }

  /// Declares bytes that a call may touch. Under AddressSanitizer it faults on any other.
  void use(std::byte* address, size_t size) { used_.push_back({address, size}); }

  void beforeCall();
  void afterCall();

  /// Whether these bytes are as they were before the call. Bytes of other regions count as such.
  bool unchanged(const std::byte* address, size_t size) const;
  /// Declares bytes that the call was to write, if they lie here.
  void allowChange(const std::byte* address, size_t size);
  bool onlyAllowedChanges() const;

 private:
  bool contains(const std::byte* address) const;

  size_t length_;
  std::byte *first_, *data_;
  std::vector<std::pair<std::byte*, size_t>> used_;
  std::vector<std::byte> before_, expected_;
};

}  // namespace vokm::test
