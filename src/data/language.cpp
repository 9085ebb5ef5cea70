/*
 * Turns locale names into the number of the game's text language: 0 English, 1 Korean, 2 Romanian,
 * 3 Simplified Chinese. DeviceLanguageNumber chooses which name to trust, from the environment
 * first and the host last, and LanguageNumberOfLocale judges it by its subtags. The environment
 * comes in as a function, so a caller can supply other values than the process's own.
 */
#include "data/language.h"

#include "engine/world.h"

#include <cstdlib>
#include <vector>

namespace {

// Changes ASCII letters only, so the result does not depend on the process's C locale.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// "zh_Hans_CN.UTF-8@stroke" -> {"zh", "hans", "cn"}: language, then script and region in the
// order given. Encoding and modifier are dropped; '-' and '_' both separate.
std::vector<std::string> Subtags(std::string_view locale) {
    size_t end = locale.find_first_of(".@");
    std::string s = Lower(locale.substr(0, end));
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one step past the end to store the last part. Even an empty name yields one part, so
    // callers may read element 0 untested.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '_' || s[i] == '-') {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool IsCLocale(std::string_view v) {
    return v == "C" || v == "POSIX" || v.substr(0, 2) == "C." || v.substr(0, 2) == "C@";
}

// Whether the game has texts for this locale's language (English counts; Traditional does not).
bool HasTexts(std::string_view locale) {
    // Number 0 means both English and a language without texts, so English has to be told apart by
    // its tag.
    std::vector<std::string> t = Subtags(locale);
    return t[0] == "en" || LanguageNumberOfLocale(locale) != 0;
}

std::string NonEmpty(const EnvironmentLookup& env, const char* name) {
    if (!env) return {};
    std::optional<std::string> v = env(name);
    return v ? *v : std::string();
}

} // namespace

EnvironmentLookup ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        return std::string(v);
    };
}

int LanguageNumberOfLocale(std::string_view locale) {
    if (locale.empty() || IsCLocale(locale)) return 0;
    std::vector<std::string> t = Subtags(locale);
    const std::string& lang = t[0];
    if (lang == "ko") return 1;
    if (lang == "ro") return 2;
    if (lang != "zh") return 0;
    // A script says it outright; without one the region decides.
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i] == "hans") return 3;
        if (t[i] == "hant") return 0;
    }
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i] == "cn" || t[i] == "sg") return 3;
    return 0;
}

int DeviceLanguageNumber(const EnvironmentLookup& env, engine::Host* host) {
    std::string messages;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = NonEmpty(env, name);
        if (!messages.empty()) break;
    }
    // LANGUAGE counts only beside a real locale. With LANG=fr_FR.UTF-8 and LANGUAGE=fr:ro:ko, fr
    // has no texts and is passed over, and ro gives 2.
    if (!messages.empty() && !IsCLocale(messages)) {
        std::string list = NonEmpty(env, "LANGUAGE");
        size_t start = 0;
        bool anyEntry = false;
        while (start <= list.size() && !list.empty()) {
            size_t colon = list.find(':', start);
            std::string entry = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            start = colon == std::string::npos ? list.size() + 1 : colon + 1;
            if (entry.empty()) continue;
            anyEntry = true;
            if (HasTexts(entry)) return LanguageNumberOfLocale(entry);
        }
        // A list without a usable entry means English, even if LANG names a language with texts:
        // LANGUAGE=fr with LANG=ko_KR gives 0.
        if (anyEntry) return 0;
    }
    // A C locale gives 0 here; the host is asked only when all three variables are unset or empty.
    if (!messages.empty()) return LanguageNumberOfLocale(messages);
    if (host) return LanguageNumberOfLocale(host->SystemLanguage());
    return 0;
}

// Matches whole codes exactly, so "zh" is 3 here though as a locale without script or region it
// gives 0. An unknown code yields nullopt, which keeps it distinct from English.
std::optional<int> LanguageNumberOfCode(std::string_view code) {
    if (code == "en") return 0;
    if (code == "ko") return 1;
    if (code == "ro") return 2;
    if (code == "zh") return 3;
    return std::nullopt;
}
