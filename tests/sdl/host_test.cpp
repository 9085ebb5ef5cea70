// Addresses that may be opened, and the device language.
#include "platform/sdl/host.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct UrlCase { const char* url; bool ok; };
class OpenableUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenableUrl, OnlyPlainHttpsAddresses) { EXPECT_EQ(platform::IsOpenableUrl(GetParam().url), GetParam().ok); }

INSTANTIATE_TEST_SUITE_P(Cases, OpenableUrl, ::testing::Values(
    UrlCase{"https://play.google.com/store/apps/details?id=a.b", true},
    UrlCase{"http://example.com", false},
    UrlCase{"https://", false},
    UrlCase{"file:///etc/passwd", false},
    UrlCase{"https://a.b/x y", false},
    UrlCase{"https://a.b/\n--flag", false},
    UrlCase{"HTTPS://a.b", false},
    UrlCase{"javascript:alert(1)", false}));

struct LangCase { std::map<std::string, std::string> env; std::string expected; };
class EnvironmentLanguage : public ::testing::TestWithParam<LangCase> {};

TEST_P(EnvironmentLanguage, ReadInTheGnuOrder) {
    const auto& env = GetParam().env;
    auto get = [&](const char* k) -> const char* {
        auto it = env.find(k);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(platform::LanguageFromEnvironment(get), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentLanguage, ::testing::Values(
    LangCase{{{"LANG", "ko_KR.UTF-8"}}, "ko_KR"},
    LangCase{{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ro_RO.UTF-8"}}, "ro_RO"},
    LangCase{{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ro_RO"}, {"LC_ALL", "zh_CN.UTF-8"}}, "zh_CN"},
    LangCase{{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ko:en"}}, "ko"},
    LangCase{{{"LANG", "de_DE@euro"}, {"LANGUAGE", ":"}}, "de_DE"},
    // LANGUAGE is ignored under the C locale, and C is no language.
    LangCase{{{"LANG", "C"}, {"LANGUAGE", "ko"}}, ""},
    LangCase{{{"LC_ALL", "POSIX"}, {"LANG", "ko_KR"}}, ""},
    LangCase{{{"LANG", "C.UTF-8"}}, ""},
    LangCase{{}, ""}));

TEST(LocaleName, LanguageAndCountry) {
    EXPECT_EQ(platform::LocaleName("ko", "KR"), "ko_KR");
    EXPECT_EQ(platform::LocaleName("zh-Hans", ""), "zh-Hans");
    EXPECT_EQ(platform::LocaleName("", "KR"), "");
}

TEST(SdlHost, RefusesAnythingButHttps) {
    platform::SdlHost host;
    EXPECT_FALSE(host.OpenURL("http://example.com"));
    EXPECT_FALSE(host.OpenURL("; rm -rf ~"));
}

} // namespace
