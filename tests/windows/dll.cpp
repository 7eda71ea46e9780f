#include "windows/dll.h"

#include <sys/mman.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

// Pushes `count` words on a stack that lies `misalignment` bytes off a 16-byte boundary, calls the
// function, and reports how many bytes it failed to remove.
extern "C" int callOnStack(void* function, const uint32_t* words, int count, int misalignment,
                           int* bytesLeft);
asm(R"(
  .pushsection .text
callOnStack:
  push %ebp
  mov %esp, %ebp
  push %ebx
  and $-16, %esp
  sub 20(%ebp), %esp
  mov %esp, %ebx
  mov 12(%ebp), %edx
  mov 16(%ebp), %ecx
1:
  push -4(%edx,%ecx,4)
  loop 1b
  call *8(%ebp)
  sub %esp, %ebx
  mov 24(%ebp), %ecx
  mov %ebx, (%ecx)
  mov -4(%ebp), %ebx
  leave
  ret
  .popsection
)");

namespace vokm::test {

int callStandard(void* function, const std::vector<uint32_t>& words, int* bytesLeft) {
  thread_local unsigned calls = 0;
  return callOnStack(function, words.data(), words.size(), calls++ % 4 * 4, bytesLeft);
}

const Dll& Dll::get() {
  static const Dll dll(VOKM_LIBRARY);
  return dll;
}

Dll::Dll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string file(std::istreambuf_iterator<char>(in), {});
  if (!file.starts_with("MZ")) throw std::runtime_error(std::string("cannot load ") + path);
  fileSize = file.size();
  image_ = file.data();  // The headers lie alike in the file and in the image.
  map(file);
  relocate();
  mprotect(image_, read<uint32_t>(optionalHeader_ + 56), PROT_READ | PROT_EXEC);
  readExportNames();
  if (!callEntry(1)) throw std::runtime_error("the entry routine failed");
}

void Dll::map(const std::string& file) {
  const uint32_t fileHeader = read<uint32_t>(0x3C) + 4;
  optionalHeader_ = fileHeader + 20;
  const uint32_t sectionTable = optionalHeader_ + read<uint16_t>(fileHeader + 16);
  const uint32_t imageSize = read<uint32_t>(optionalHeader_ + 56);
  const uint32_t headerSize = read<uint32_t>(optionalHeader_ + 60);

  image_ = static_cast<char*>(
      mmap(nullptr, imageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  file.copy(image_, headerSize);
  for (int i = 0; i < read<uint16_t>(fileHeader + 2); ++i) {
    const uint32_t header = sectionTable + 40 * i;
    const Range range = {read<uint32_t>(header + 12), read<uint32_t>(header + 8)};
    file.copy(image_ + range.address, std::min(range.size, read<uint32_t>(header + 16)),
              read<uint32_t>(header + 20));
    sections.push_back({std::string(at(header), strnlen(at(header), 8)), range,
                        (read<uint32_t>(header + 36) & 0x80000000) != 0});
  }
}

void Dll::relocate() {
  constexpr int wholeAddress = 3;
  const uint32_t delta = reinterpret_cast<uint32_t>(image_) - read<uint32_t>(optionalHeader_ + 28);
  const auto [first, size] = directory(relocations);
  for (uint32_t block = first; block < first + size; block += read<uint32_t>(block + 4)) {
    for (uint32_t entry = block + 8; entry < block + read<uint32_t>(block + 4); entry += 2) {
      if (read<uint16_t>(entry) >> 12 != wholeAddress) continue;
      const uint32_t address = read<uint32_t>(block) + (read<uint16_t>(entry) & 0xFFF);
      const uint32_t moved = read<uint32_t>(address) + delta;
      std::memcpy(image_ + address, &moved, sizeof moved);
    }
  }
}

void Dll::readExportNames() {
  const uint32_t table = directory(exports).address;
  const uint32_t names = read<uint32_t>(table + 32), indices = read<uint32_t>(table + 36);
  for (uint32_t i = 0; i < read<uint32_t>(table + 24); ++i) {
    ordinals[at(read<uint32_t>(names + 4 * i))] =
        read<uint32_t>(table + 16) + read<uint16_t>(indices + 2 * i);
  }
}

void* Dll::byOrdinal(int ordinal) const {
  const uint32_t table = directory(exports).address;
  const uint32_t index = ordinal - read<uint32_t>(table + 16);
  if (index >= read<uint32_t>(table + 20)) return nullptr;
  const uint32_t address = read<uint32_t>(read<uint32_t>(table + 28) + 4 * index);
  return address ? image_ + address : nullptr;
}

int Dll::callEntry(int reason) const {
  int bytesLeft = 0;
  const int result =
      callStandard(image_ + read<uint32_t>(optionalHeader_ + 16),
                   {reinterpret_cast<uint32_t>(image_), uint32_t(reason), 0}, &bytesLeft);
  if (bytesLeft != 0) throw std::runtime_error("the entry routine left arguments on the stack");
  return result;
}

}  // namespace vokm::test
