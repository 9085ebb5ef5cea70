/*
 * Checks how the save folder is picked from an override, XDG_DATA_HOME and the home folder, and
 * how it is then created. The table cases pass SaveDirInputs straight to ChooseSaveDir, so the
 * machine's environment does not affect them. Creation is tried through PrepareSaveDir inside a
 * temporary folder, and the last test alone changes the environment, putting it back afterwards.
 */
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/common/save_dir.h"
#include "platform/store_test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::SaveDirInputs;

struct ChoiceCase {
    const char* name;
    // Filled in the order override, XDG, home. An absent value lets the next one decide, whereas
    // an empty override is an error.
    SaveDirInputs in;
    std::string expected; // empty: an error is expected
};

// GoogleTest finds this by argument lookup and prints the case name instead of raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class SaveDirChoice : public ::testing::TestWithParam<ChoiceCase> {};

// An override is taken as it stands; the other two get the game's own subfolder appended.
TEST_P(SaveDirChoice, FollowsOverrideThenXdgThenHome) {
    const auto& c = GetParam();
    const auto got = platform::ChooseSaveDir(c.in);
    if (c.expected.empty()) {
        EXPECT_FALSE(got.ok());
        EXPECT_FALSE(got.error.empty());
    } else {
        EXPECT_TRUE(got.ok()) << got.error;
        EXPECT_EQ(got.path, fs::path(c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDirChoice,
    ::testing::Values(
        ChoiceCase{"OverrideWins", {"/games/saves", "/xdg", "/home/p"}, "/games/saves"},
        ChoiceCase{"EmptyOverrideIsAnError", {"", "/xdg", "/home/p"}, ""},
        ChoiceCase{"Xdg", {std::nullopt, "/xdg", "/home/p"}, "/xdg/quorvelle"},
        ChoiceCase{"RelativeXdgIsIgnored", {std::nullopt, "rel/data", "/home/p"},
                   "/home/p/.local/share/quorvelle"},
        ChoiceCase{"Home", {std::nullopt, std::nullopt, "/home/p"}, "/home/p/.local/share/quorvelle"},
        ChoiceCase{"NothingToGoOn", {std::nullopt, std::nullopt, std::nullopt}, ""}),
    [](const ::testing::TestParamInfo<ChoiceCase>& p) { return std::string(p.param.name); });

// Unlike a relative XDG path, which is ignored, a relative override is accepted and made absolute.
TEST(SaveDir, RelativeOverrideIsTakenFromTheCurrentFolder) {
    const auto got = platform::ChooseSaveDir({"my saves", std::nullopt, std::nullopt});
    EXPECT_EQ(got.path, fs::current_path() / "my saves");
}

TEST(SaveDir, IsCreatedWithParentsOrSaysWhyNot) {
    store_test::TempDir tmp;
    const auto made = platform::PrepareSaveDir({std::nullopt, (tmp.path() / "a" / "b").string(), std::nullopt});
    ASSERT_TRUE(made.ok()) << made.error;
    EXPECT_TRUE(fs::is_directory(tmp.path() / "a" / "b" / "quorvelle"));
    // Preparing a folder that already exists must succeed too, as on every later start.
    EXPECT_TRUE(platform::PrepareSaveDir({made.path.string(), std::nullopt, std::nullopt}).ok());

    // Under a regular file nothing can be created, whoever runs the test.
    store_test::WriteFile(tmp.path() / "plain-file", "x");
    const fs::path blocked = tmp.path() / "plain-file" / "sub";
    const auto failed = platform::PrepareSaveDir({blocked.string(), std::nullopt, std::nullopt});
    EXPECT_FALSE(failed.ok());
    // The path is filled in even on failure, so a caller can name it.
    EXPECT_EQ(failed.path, blocked);
    EXPECT_NE(failed.error.find(blocked.string()), std::string::npos) << failed.error;

    const auto is_file = platform::PrepareSaveDir({(tmp.path() / "plain-file").string(), std::nullopt, std::nullopt});
    EXPECT_FALSE(is_file.ok());
}

TEST(SaveDir, ReadsXdgAndHomeFromTheEnvironment) {
    const char* old_xdg = getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> saved = old_xdg ? std::optional<std::string>(old_xdg) : std::nullopt;
    setenv("XDG_DATA_HOME", "/from/env", 1);
    const auto in = platform::SaveDirInputsFromEnvironment(std::nullopt);
    if (saved) {
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        // A variable that was unset is removed again, since an empty one would not be the same.
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(in.xdg_data_home, std::optional<std::string>("/from/env"));
    EXPECT_TRUE(in.home.has_value()); // HOME, or the account's home when HOME is unset
    EXPECT_EQ(platform::ChooseSaveDir(in).path, fs::path("/from/env/quorvelle"));
}

} // namespace
