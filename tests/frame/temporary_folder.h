#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace glidebox::testing {

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::error_code error;
    if (auto made = platform::MakeTemporaryFolder("glidebox-test-", error)) path_ = std::move(*made);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace glidebox::testing
