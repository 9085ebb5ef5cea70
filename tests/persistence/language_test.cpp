// The language number from the device: the GNU order of the environment, then the host.
#include "data/language.h"
#include "persistence_support.h"

#include <gtest/gtest.h>

namespace {

// Checks how the device's language becomes the game's number: 1 for Korean, 2 for Romanian, 3 for
// Simplified Chinese and 0, English, for the rest. DeviceLanguage hands each EnvCase straight to
// DeviceLanguageNumber; the Language tests launch a whole game, where the number is picked at
// start, so the environment or override must be set before Launch.
struct EnvCase {
    std::map<std::string, std::string> env;
    std::string host;  // the host's system language; "" when it does not know
    int expected;
};

class DeviceLanguage : public ::testing::TestWithParam<EnvCase> {};

TEST_P(DeviceLanguage, FollowsTheGnuOrderThenTheHost) {
    const EnvCase& c = GetParam();
    // A name missing from the map gives nullopt, while one set to an empty string is passed on as
    // such; the empty LC_ALL case needs the difference.
    EnvironmentLookup env = [&](const char* name) -> std::optional<std::string> {
        auto it = c.env.find(name);
        if (it == c.env.end()) return std::nullopt;
        return it->second;
    };
    platform::HeadlessHost host;
    host.language = c.host;
    EXPECT_EQ(DeviceLanguageNumber(env, &host), c.expected);
}

using Env = std::map<std::string, std::string>;
// LC_ALL beats LC_MESSAGES, which beats LANG: zh_CN, ro_RO and ko_KR in that order give 3. A
// locale that is set keeps the host out of it, so C.UTF-8 on a Korean host is still 0.
INSTANTIATE_TEST_SUITE_P(Environments, DeviceLanguage, ::testing::Values(
    EnvCase{Env{{"LANG", "ko_KR.UTF-8"}}, "", 1},
    EnvCase{Env{{"LANG", "ro_RO.UTF-8"}}, "", 2},
    EnvCase{Env{{"LANG", "zh_CN.UTF-8"}}, "", 3},
    EnvCase{Env{{"LANG", "zh_SG"}}, "", 3},
    EnvCase{Env{{"LANG", "zh_CN.GB2312"}}, "", 3},
    EnvCase{Env{{"LANG", "zh_TW.UTF-8"}}, "", 0},       // Traditional gets English
    EnvCase{Env{{"LANG", "zh_HK.UTF-8"}}, "", 0},
    EnvCase{Env{{"LANG", "zh"}}, "", 0},                 // the generic Chinese value too
    EnvCase{Env{{"LANG", "de_DE.UTF-8"}}, "", 0},
    EnvCase{Env{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ko_KR.UTF-8"}}, "", 1},
    EnvCase{Env{{"LANG", "ko_KR.UTF-8"}, {"LC_MESSAGES", "ro_RO"}, {"LC_ALL", "zh_CN"}}, "", 3},
    EnvCase{Env{{"LANG", "ko_KR.UTF-8"}, {"LC_ALL", ""}}, "", 1},             // empty means unset
    EnvCase{Env{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ro:en"}}, "", 2},
    EnvCase{Env{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:ko"}}, "", 1},     // first we have texts for
    EnvCase{Env{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_TW:zh_CN"}}, "", 3},
    EnvCase{Env{{"LANG", "ko_KR.UTF-8"}, {"LANGUAGE", "zh_TW"}}, "", 0},     // none: English
    EnvCase{Env{{"LANG", "C"}, {"LANGUAGE", "ko"}}, "ro_RO", 0},             // C ignores LANGUAGE
    EnvCase{Env{{"LC_ALL", "POSIX"}, {"LANG", "ko_KR"}}, "", 0},
    EnvCase{Env{{"LANG", "C.UTF-8"}}, "ko_KR", 0},
    EnvCase{Env{{"LANGUAGE", "ko"}}, "", 0},                                 // no locale is the C locale
    EnvCase{Env{}, "zh-Hans", 3},                                            // nothing set: the host
    EnvCase{Env{}, "zh-Hant-CN", 0},                                         // the script decides
    EnvCase{Env{}, "zh_Hans_HK", 3},
    EnvCase{Env{}, "ro-RO", 2},
    EnvCase{Env{}, "", 0}));

TEST(Language, OverrideReplacesTheDeviceAndBadCodesAreRefused) {
    persistence_test::Game g(std::make_shared<persistence_test::Game::Disk>(), {{"LANG", "ko_KR.UTF-8"}});
    EXPECT_FALSE(SaveAndLoad::SetLanguageOverride("fr"));
    // Here a bare zh means 3, though LANG=zh in the environment gives 0. Without the override this
    // device would give 1.
    EXPECT_TRUE(SaveAndLoad::SetLanguageOverride("zh"));
    g.Launch();
    EXPECT_EQ(SaveAndLoad::languageNum, 3);
}

TEST(Language, PickedOnceFromTheDeviceAtStart) {
    persistence_test::Game g(std::make_shared<persistence_test::Game::Disk>(), {{"LANG", "ro_RO.UTF-8"}});
    g.Launch();
    EXPECT_EQ(SaveAndLoad::languageNum, 2);
    SaveAndLoad::environment = [](const char*) -> std::optional<std::string> { return "ko_KR"; };
    // A second look at the device would now give 1, so the 2 below shows that a reload keeps the
    // first choice.
    g.world().LoadScene();
    g.hw.frames(1);
    EXPECT_EQ(SaveAndLoad::languageNum, 2);
}

} // namespace
