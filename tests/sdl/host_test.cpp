// Addresses that may be opened, and the device language.
#include "platform/sdl/host.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <string>

namespace {

// Table-driven checks of how the host filters addresses and works out a language name. Addresses
// go through platform::IsOpenableUrl and, at the end, through SdlHost::OpenURL. The language tests
// pass a lookup function in place of the real environment, so the machine's own settings cannot
// affect them.
struct UrlCase { const char* name; const char* url; bool ok; };
// Test names read as the case, not its bytes.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }
class OpenableUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenableUrl, OnlyPlainHttpsAddresses) { EXPECT_EQ(platform::IsOpenableUrl(GetParam().url), GetParam().ok); }

// The scheme must match in lower case with something after it, and a space or line break anywhere
// refuses the whole address.
INSTANTIATE_TEST_SUITE_P(Cases, OpenableUrl, ::testing::Values(
    UrlCase{"store_page", "https://play.google.com/store/apps/details?id=a.b", true},
    UrlCase{"plain_http", "http://example.com", false},
    UrlCase{"scheme_only", "https://", false},
    UrlCase{"file", "file:///etc/passwd", false},
    UrlCase{"space", "https://a.b/x y", false},
    UrlCase{"line_break", "https://a.b/\n--flag", false},
    UrlCase{"upper_case_scheme", "HTTPS://a.b", false},
    UrlCase{"script", "javascript:alert(1)", false}));

// A variable missing from env counts as unset. An empty expected means no language was found.
struct LangCase { const char* name; std::map<std::string, std::string> env; std::string expected; };
// Test names read as the case, not its bytes.
void PrintTo(const LangCase& c, std::ostream* os) { *os << c.name; }
class EnvironmentLanguage : public ::testing::TestWithParam<LangCase> {};

TEST_P(EnvironmentLanguage, ReadInTheGnuOrder) {
    const auto& env = GetParam().env;
    // Returns null for an unset name, as getenv does; other pointers stay valid because the map
    // belongs to the test parameter.
    auto get = [&](const char* k) -> const char* {
        auto it = env.find(k);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(platform::LanguageFromEnvironment(get), GetParam().expected);
}

// The encoding after a dot and the modifier after an at sign are cut off, so de_DE@euro gives
// de_DE. A LANGUAGE list yields its first entry, and a bare colon falls back to LANG. POSIX in
// LC_ALL still outranks LANG, so the result is empty, not ko_KR.
INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentLanguage, ::testing::Values(
    LangCase{"lang", {{"LANG", "ko_KR.UTF-8"}}, "ko_KR"},
    LangCase{"lc_messages_over_lang", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ro_RO.UTF-8"}}, "ro_RO"},
    LangCase{"lc_all_over_all", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ro_RO"}, {"LC_ALL", "zh_CN.UTF-8"}}, "zh_CN"},
    LangCase{"language_list", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ko:en"}}, "ko"},
    LangCase{"empty_language_list", {{"LANG", "de_DE@euro"}, {"LANGUAGE", ":"}}, "de_DE"},
    // LANGUAGE is ignored under the C locale, and C is no language.
    LangCase{"c_locale_ignores_language", {{"LANG", "C"}, {"LANGUAGE", "ko"}}, ""},
    LangCase{"posix_lc_all", {{"LC_ALL", "POSIX"}, {"LANG", "ko_KR"}}, ""},
    LangCase{"c_utf8", {{"LANG", "C.UTF-8"}}, ""},
    LangCase{"nothing", {}, ""}));

// Without a country the language stands alone, its hyphen kept; without a language the country is
// dropped too.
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
