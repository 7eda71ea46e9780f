#include "support/call.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace vokm::test {
namespace {

bool isPlain(const OperandInfo& o) { return o.description.size() > 1; }
bool holdsIndices(const OperandInfo& o) { return o.description.ends_with("indices"); }

bool rejectsArguments(VokResult status) {
  return status == vokErrNullPtr || status == vokErrCount || status == vokErrSize ||
         status == vokErrSizeMismatch || status == vokErrStride || status == vokErrShift;
}

/// Calls f with a zero of the type that the operand's elements have.
void withType(const OperandInfo& o, int elementSize, auto f) {
  holdsIndices(o) ? f(0) : elementSize == 4 ? f(0.0f) : f(0.0);
}

}  // namespace

Sizes Sizes::with(const std::string& name, int value) const {
  Sizes sizes = *this;
  sizes.named[name] = value;
  return sizes;
}

Call::Call(const std::string& name, const Sizes& sizes, Layout layout,
           const std::map<std::string, Layout>& exceptions)
    : info(exportNamed(name)) {
  for (const std::string& parameter : info.parameters) {
    const int usual = parameter == "count" ? 2 : sizes.all;
    arguments_[parameter] = sizes.named.contains(parameter) ? sizes.named.at(parameter) : usual;
  }
  for (const auto& [a, b] : info.agreements) {
    sizes.named.contains(a) ? argument(b) = argument(a) : argument(a) = argument(b);
  }
  std::mt19937 generator(sizes.all);
  for (const OperandInfo& o : info.operands) {
    if (o.description != "value") {
      layOut(o, exceptions.contains(o.name) ? exceptions.at(o.name) : layout);
    }
    const Dense shape = shapeOf(o);
    for (int k = 0; o.isSource && k < objects(o); ++k) {
      write(o.name, k, Dense::random(shape.rows, shape.cols, generator));
    }
  }
}

void Call::layOut(const OperandInfo& o, const Layout& given) {
  const Layout layout = isPlain(o) ? Layout{.offset = given.offset, .atEnd = given.atEnd} : given;
  const int rows = size(o.rows), cols = size(o.cols), e = elementSize(o);
  const int step = (1 + layout.elemGap) * e, gap = layout.rowGap * e;
  const int elemStride = layout.columnMajor ? rows * step + gap : step;
  const int rowStride = layout.columnMajor ? step : cols * step + gap;
  const int extent = (rows - 1) * rowStride + (cols - 1) * elemStride + e +
                     (o.description == "pivots" ? 4 * rows : 0);
  const int objStride = extent + layout.objGap * e, shift = layout.shift * e;

  Region& region =
      regions_.emplace_back((objects(o) - 1) * objStride + extent, layout.offset, layout.atEnd);
  argument(o.name) = region.data();
  for (const auto& [suffix, value] : {std::pair{"ObjStride", objStride},
                                      {"RowStride", rowStride},
                                      {"ElemStride", elemStride},
                                      {"Shift", shift}}) {
    if (info.has(o.name + suffix)) argument(o.name + suffix) = value;
  }

  if (o.description == "P" || o.description == "L") {
    const int entries = o.description == "P" ? rows * cols : count();
    Region& pointers = regions_.emplace_back(entries * sizeof(void*), 0, layout.atEnd);
    pointers.use(pointers.data(), entries * sizeof(void*));
    argument(o.name) = pointers.data();
    for (int i = 0; i < entries; ++i) {
      const int offset =
          o.description == "P" ? i / cols * rowStride + i % cols * elemStride : i * objStride;
      table(o.name)[shift ? entries - 1 - i : i] = region.data() + offset - shift;
    }
  }
  for (int k = 0; k < objects(o); ++k) {
    for (const auto piece : pieces(o, k)) region.use(piece.data(), piece.size());
  }
}

VokResult Call::run(Controls controls) {
  std::vector<Argument> arguments;
  for (const std::string& parameter : info.parameters) arguments.push_back(argument(parameter));

  for (Region& region : regions_) region.beforeCall();
  const VokResult status = callExport(info.name, arguments, controls);
  for (Region& region : regions_) region.afterCall();

  for (const OperandInfo& o : info.operands) {
    for (int k = 0; !o.isSource && !rejectsArguments(status) && k < objects(o); ++k) {
      for (const auto piece : pieces(o, k)) {
        for (Region& region : regions_) region.allowChange(piece.data(), piece.size());
      }
    }
  }
  EXPECT_TRUE(std::ranges::all_of(regions_, &Region::onlyAllowedChanges))
      << info.name << " wrote where it must not, and returned " << status;
  return status;
}

int Call::size(const std::string& nameOrNumber) const {
  return std::isdigit(nameOrNumber[0]) ? std::stoi(nameOrNumber)
                                       : arguments_.at(nameOrNumber).integer;
}

Dense Call::read(const std::string& operand, int k) const {
  const OperandInfo& o = info.operand(operand);
  Dense stored(size(o.rows), size(o.cols));
  withType(o, info.elementSize(), [&]<class T>(T element) {
    if (o.description == "value") {
      stored(0, 0) = T(arguments_.at(operand).real);
      return;
    }
    auto next = stored.at.begin();
    for (const std::byte* address : addresses(o, k)) {
      std::memcpy(&element, address, sizeof element);
      *next++ = element;
    }
  });
  return o.code == 't' ? stored.transposed() : stored;
}

void Call::write(const std::string& operand, int k, const Dense& m) {
  const OperandInfo& o = info.operand(operand);
  const Dense stored = o.code == 't' ? m.transposed() : m;
  if (stored.rows != size(o.rows) || stored.cols != size(o.cols)) {
    throw std::invalid_argument("not the shape of " + operand + " in " + info.name);
  }
  if (o.description == "value") {
    argument(operand) = m(0, 0);
    return;
  }
  withType(o, info.elementSize(), [&]<class T>(T element) {
    auto next = stored.at.begin();
    for (std::byte* address : addresses(o, k)) {
      element = T(*next++);
      std::memcpy(address, &element, sizeof element);
    }
  });
}

void Call::write(const std::string& operand, const Dense& m) {
  for (int k = 0; k < objects(info.operand(operand)); ++k) write(operand, k, m);
}

void Call::fill(const std::string& operand, double value) {
  const Dense shape = shapeOf(info.operand(operand));
  write(operand, Dense(shape.rows, shape.cols, value));
}

std::byte* Call::address(const std::string& operand, int k, int r, int c) const {
  const OperandInfo& o = info.operand(operand);
  if (o.code == 't') std::swap(r, c);
  return addresses(o, k).at(r * size(o.cols) + c);
}

void Call::alias(const std::string& operand, const std::string& other) {
  for (const char* suffix : {"", "Shift", "ObjStride", "RowStride", "ElemStride"}) {
    if (info.has(operand + suffix) && info.has(other + suffix)) {
      argument(operand + suffix) = argument(other + suffix);
    }
  }
}

std::byte** Call::table(const std::string& operand) const {
  return reinterpret_cast<std::byte**>(arguments_.at(operand).integer);
}

bool Call::untouched(const std::string& operand, int k) const {
  for (const auto piece : pieces(info.operand(operand), k)) {
    for (const Region& region : regions_) {
      if (!region.unchanged(piece.data(), piece.size())) return false;
    }
  }
  return true;
}

void Call::scribble(const std::string& operand, unsigned seed) {
  const OperandInfo& o = info.operand(operand);
  // One stream of bytes runs on from object to object, and each seed starts it elsewhere.
  uint32_t state = seed * 2654435761u + 1;
  for (int k = 0; k < objects(o); ++k) {
    for (const auto piece : pieces(o, k)) {
      for (std::byte& b : piece) {
        state = state * 1664525u + 1013904223u;
        b = std::byte(state >> 24);
      }
    }
  }
}

std::vector<std::byte> Call::bytes(const std::string& operand, int k) const {
  std::vector<std::byte> all;
  for (const auto piece : pieces(info.operand(operand), k))
    all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

int Call::part(const OperandInfo& o, const char* suffix) const {
  return info.has(o.name + suffix) ? size(o.name + suffix) : 0;
}

int Call::elementSize(const OperandInfo& o) const {
  return holdsIndices(o) ? 4 : info.elementSize();
}

Dense Call::shapeOf(const OperandInfo& o) const {
  return o.code == 't' ? Dense(size(o.cols), size(o.rows)) : Dense(size(o.rows), size(o.cols));
}

std::vector<std::byte*> Call::addresses(const OperandInfo& o, int k) const {
  if (!o.isArray) k = 0;
  const int rows = size(o.rows), cols = size(o.cols), e = elementSize(o);
  const int rowStride = isPlain(o) ? cols * e : part(o, "RowStride");
  const int elemStride = isPlain(o) ? e : part(o, "ElemStride");
  const int offset = part(o, "Shift") + k * (isPlain(o) ? rows * cols * e : part(o, "ObjStride"));
  std::byte** const pointers = table(o.name);
  std::byte* const base =
      o.description == "L" ? pointers[k] : reinterpret_cast<std::byte*>(pointers);

  std::vector<std::byte*> all;
  all.reserve(rows * cols);
  for (int i = 0; i < rows * cols; ++i) {
    std::byte* const element =
        o.description == "P" ? pointers[i] : base + i / cols * rowStride + i % cols * elemStride;
    all.push_back(element + offset);
  }
  return all;
}

std::vector<std::span<std::byte>> Call::pieces(const OperandInfo& o, int k) const {
  const std::vector<std::byte*> at = addresses(o, k);
  std::vector<std::span<std::byte>> all;
  all.reserve(at.size() + 1);
  for (std::byte* address : at) all.emplace_back(address, elementSize(o));
  if (o.description == "pivots")
    all.emplace_back(std::to_address(all.back().end()), 4 * size(o.rows));
  return all;
}

}  // namespace vokm::test
