#pragma once
// The device language and the language number of the texts (0 English, 1 Korean,
// 2 Romanian, 3 Simplified Chinese).
//
// Locale names (LanguageNumberOfLocale): "ko", "ko_KR.UTF-8" give 1; "ro", "ro_RO" 2; Chinese
// gives 3 only when it is Simplified: script Hans ("zh-Hans", "zh_Hans_HK") or, with no
// script, region CN or SG ("zh_CN.GB2312", "zh-SG"); Traditional (zh_TW, zh_HK, zh_MO,
// zh-Hant) and the bare "zh" give 0, as does every other language, "C" and "POSIX".
//
// The device's language (DeviceLanguageNumber), in the GNU order:
// 1. LANGUAGE, a list such as "fr:ko:en", unless the messages locale (the first set of
//    LC_ALL, LC_MESSAGES, LANG) is unset, "C" or "POSIX" (GNU ignores LANGUAGE then): its
//    first entry of a language the game has texts for wins; when none has, English.
// 2. The messages locale itself, when set: C and POSIX are English.
// 3. Nothing set: the host's system language (Android, iOS, a desktop's settings).
// 4. No host, or it does not know: English.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Host;
}

// Reads one environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
EnvironmentLookup ProcessEnvironment();

int LanguageNumberOfLocale(std::string_view locale);
int DeviceLanguageNumber(const EnvironmentLookup& env, engine::Host* host);
// The --lang codes "en", "ko", "ro", "zh" (Simplified); nullopt for anything else.
std::optional<int> LanguageNumberOfCode(std::string_view code);
