// Every seed of the content fuzzer and every input it ever crashed on stays a test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/sample_tables.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ContentFuzzReplay, SeedsAndRegressionsLoadWithWellFormedProblems) {
  const fs::path seeds = fs::path(QUORVELLE_TEST_DATA) / ".." / ".." / "fuzz" / "corpus" / "content";
  const fs::path regressions = fs::path(QUORVELLE_TEST_DATA) / "fuzz-regressions" / "content";
  std::vector<fs::path> files = FilesIn(seeds);
  ASSERT_GE(files.size(), 10u) << "seed corpus missing at " << seeds;
  for (const auto& p : FilesIn(regressions)) files.push_back(p);
  std::size_t loaded = 0;
  for (const auto& p : files) {
    content::Errors errors;
    EXPECT_EQ(sample::LoadAndInspect(ReadAll(p), errors), "") << p;
    loaded += errors.empty() ? 1 : 0;
  }
  // Most seeds are valid tables, so the fuzzer starts from inputs that reach deep rules.
  EXPECT_GE(loaded, 3u);
}

}  // namespace
