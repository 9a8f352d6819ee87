#pragma once
// A folder of the running test's own under the test framework's temporary
// folder, for tests that lay out files: named `prefix` and the test's name,
// empty when returned. The test removes it when done.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace glidebox::testing {

inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                       (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  return folder;
}

}  // namespace glidebox::testing
