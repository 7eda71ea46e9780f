#include "support/region.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstring>

namespace vokm::test {
namespace {

constexpr size_t page = 4096;
constexpr int canary = 0xFF;

}  // namespace

Region::Region(size_t size, size_t offset, bool atEnd)
    : length_((size + offset + page - 1) / page * page) {
  void* const pages =
      mmap(nullptr, length_ + 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  first_ = static_cast<std::byte*>(pages) + page;
  mprotect(first_, length_, PROT_READ | PROT_WRITE);
  std::memset(first_, canary, length_);
  data_ = first_ + (atEnd ? length_ - size - offset : offset);
}

Region::~Region() { munmap(first_ - page, length_ + 2 * page); }

void Region::beforeCall() {
  before_.assign(first_, first_ + length_);
  expected_ = before_;
  ASAN_POISON_MEMORY_REGION(first_, length_);
  for (const auto& [address, size] : used_) ASAN_UNPOISON_MEMORY_REGION(address, size);
}

void Region::afterCall() { ASAN_UNPOISON_MEMORY_REGION(first_, length_); }

bool Region::contains(const std::byte* address) const {
  return address >= first_ && address < first_ + length_;
}

bool Region::unchanged(const std::byte* address, size_t size) const {
  return !contains(address) || std::memcmp(&before_[address - first_], address, size) == 0;
}

void Region::allowChange(const std::byte* address, size_t size) {
  if (contains(address)) std::memcpy(&expected_[address - first_], address, size);
}

bool Region::onlyAllowedChanges() const {
  return std::memcmp(expected_.data(), first_, length_) == 0;
}

}  // namespace vokm::test
