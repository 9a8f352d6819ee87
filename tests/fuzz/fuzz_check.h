#pragma once
// Invariant checks for the fuzz targets. A broken invariant is a finding like a
// crash: its message goes to the standard error the process started with (the
// runs close fd 2 to keep the program's own chatter out), then the target
// aborts, and libFuzzer keeps the input.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace glidebox::fuzz {

// A copy of standard error taken before libFuzzer can discard it.
inline int ReportFd() {
  static const int fd = [] {
    const int copy = ::dup(2);
    return copy >= 0 ? copy : 2;
  }();
  return fd;
}

// Takes the copy while the process starts, before libFuzzer reads its flags.
[[maybe_unused]] inline const int kReportFdTaken = ReportFd();

[[noreturn]] inline void Broken(std::string_view what) {
  const std::string line = "fuzz invariant broken: " + std::string(what) + "\n";
  [[maybe_unused]] const ssize_t written = ::write(ReportFd(), line.data(), line.size());
  std::abort();
}

inline void Check(bool holds, std::string_view what) {
  if (!holds) Broken(what);
}

// Reads the fuzzer's bytes front to back; past the end every read gives 0.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  std::uint64_t Long() {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return value;
  }
  // What is left, as text.
  std::string_view Rest() {
    const std::string_view rest(reinterpret_cast<const char*>(data_) + at_, at_ < size_ ? size_ - at_ : 0);
    at_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace glidebox::fuzz
