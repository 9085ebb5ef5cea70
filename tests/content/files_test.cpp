// Content files on disk, and the check of every registered table.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "content/registry.h"
#include "content/sample_tables.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own. Check also reports files that no table reads, so a
// leftover from another test would add lines to its output.
class ContentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id separates test runs going on at the same time, and the test name separates
    // tests within one process.
    dir_ = fs::temp_directory_path() / ("quorvelle-content-" + std::to_string(::getpid()) + "-" + info->name());
    // Clears what an interrupted run may have left under the same name; removing a path that does
    // not exist is not an error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // test goes on to load it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  std::string Dir() const { return dir_.string(); }

  fs::path dir_;
};

TEST_F(ContentFiles, LoadsAFileAndNamesItInProblems) {
  Write("plate.json", R"({"amount": 2})");
  Write("bad.json", R"({"amount": -2})");
  sample::Plate plate;
  content::Errors errors;
  EXPECT_TRUE(content::LoadFile(Dir(), "plate.json", plate, errors));
  EXPECT_FLOAT_EQ(plate.amount, 2.0f);
  EXPECT_FALSE(content::LoadFile(Dir(), "bad.json", plate, errors));
  EXPECT_EQ(errors, (content::Errors{"bad.json: amount: -2 must be > 0"}));
}

TEST_F(ContentFiles, RefusesWhatIsNotAReadableFileInTheFolder) {
  fs::create_directories(dir_ / "folder.json");
  Write("empty.json", "");
  struct Case {
    std::string file;
    std::string line;
  };
  const Case cases[] = {
      {"missing.json", "missing.json: file not found in " + Dir()},
      {"folder.json", "folder.json: is a folder, not a file"},
      {"empty.json", "empty.json: file is empty"},
      {"../plate.json", "../plate.json: a content file name must stay inside the data folder"},
      {"/etc/passwd", "/etc/passwd: a content file name must be relative to the data folder"},
  };
  // Both paths that leave the folder are refused for their form, with a message other than "file
  // not found", and each case starts with an empty problem list.
  for (const auto& c : cases) {
    sample::Plate plate;
    content::Errors errors;
    EXPECT_FALSE(content::LoadFile(Dir(), c.file, plate, errors)) << c.file;
    EXPECT_EQ(errors, (content::Errors{c.line}));
  }
}

// The good plate.json prints nothing. Problems of registered tables come first, then the file that
// no table claims, and the result is 2 however many lines there are.
TEST_F(ContentFiles, CheckPrintsOneLinePerProblemAndExitsWithTwo) {
  Write("probe.json", R"({"count": 11, "rate": 0})");
  Write("plate.json", R"({"amount": 1})");
  Write("plates.json", R"({"amount": 1})");  // a misnamed copy
  content::Registry registry;
  registry.Table<sample::Probe>("probe.json");
  registry.Table<sample::Plate>("plate.json");
  registry.Table<sample::Squad>("squad.json");
  std::ostringstream out;
  EXPECT_EQ(registry.Check(Dir(), out), 2);
  EXPECT_EQ(out.str(),
            "probe.json: count: 11 must be in [0, 10]\n"
            "probe.json: rate: 0 must be > 0\n"
            "squad.json: file not found in " + Dir() + "\n"
            "plates.json: no table reads this file\n");
}

// The count of 2 covers neither the text file nor the repeated registration. Files lists the names
// sorted, not in the order they were registered.
TEST_F(ContentFiles, CheckSaysOkWhenEveryTableLoads) {
  Write("probe.json", R"({"//": "tuned by hand", "count": 3})");
  Write("plate.json", R"({"amount": 1})");
  Write("notes.txt", "not a table, not a problem");
  content::Registry registry;
  registry.Table<sample::Probe>("probe.json");
  registry.Table<sample::Plate>("plate.json");
  registry.Table<sample::Plate>("plate.json");  // the same registration twice is one table
  std::ostringstream out;
  EXPECT_EQ(registry.Check(Dir(), out), 0);
  EXPECT_EQ(out.str(), "content OK: 2 files\n");
  EXPECT_EQ(registry.Files(), (std::vector<std::string>{"plate.json", "probe.json"}));
}

// A missing folder is reported alone, before the double claim is looked at. Once the folder
// exists, two types for one name are refused even though the file would load as a Plate.
TEST_F(ContentFiles, CheckRefusesAMissingFolderAndAFileClaimedTwice) {
  content::Registry registry;
  registry.Table<sample::Plate>("plate.json");
  registry.Table<sample::Probe>("plate.json");
  std::ostringstream missing;
  EXPECT_EQ(registry.Check(Dir() + "/nowhere", missing), 2);
  EXPECT_EQ(missing.str(), Dir() + "/nowhere: data folder not found\n");
  Write("plate.json", R"({"amount": 1})");
  std::ostringstream out;
  EXPECT_EQ(registry.Check(Dir(), out), 2);
  EXPECT_EQ(out.str(), "plate.json: registered for two different tables\n");
}

// The initializer runs during static initialization and adds to the shared registry that CheckAll
// uses. The other tests build local registries, so this table does not appear in them.
const bool kRegistered = content::Registry::Add<sample::Plate>("global_plate.json");

// The exact output holds only while this is the one self-registered table in the test program;
// another would add its own line for a file not found here.
TEST_F(ContentFiles, CheckAllRunsTheTablesThatRegisteredThemselves) {
  ASSERT_TRUE(kRegistered);
  Write("global_plate.json", R"({"amount": 0})");
  std::ostringstream out;
  EXPECT_EQ(content::CheckAll(Dir(), out), 2);
  EXPECT_EQ(out.str(), "global_plate.json: amount: 0 must be > 0\n");
}

}  // namespace
