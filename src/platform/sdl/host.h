#pragma once
// The outside world on a real machine: web addresses and the device's language.
//
// - OpenURL opens only https:// addresses without spaces or control characters, through
//   SDL_OpenURL (the system's opener started with an argument list, never a shell).
// - SystemLanguage reads the language the GNU way first: LANGUAGE (its first entry) unless
//   the effective locale (LC_ALL, else LC_MESSAGES, else LANG) is C or POSIX, then that
//   locale; then SDL's preferred locales (the right answer on Android and iOS); "" when
//   nothing is known. Names are "ko_KR", "ro", "zh_CN", "zh-Hans": encoding and modifier
//   ("ko_KR.UTF-8@euro") removed.
#include "engine/world.h"

struct SDL_Window;

#include <functional>
#include <string>
#include <string_view>

namespace platform {

bool IsOpenableUrl(std::string_view url);

// The language from the environment alone; `getenv` is injectable for tests.
std::string LanguageFromEnvironment(const std::function<const char*(const char*)>& getenv);
// "ko" + "KR" -> "ko_KR"; a language without a country stays alone.
std::string LocaleName(std::string_view language, std::string_view country);

class SdlHost : public engine::Host {
public:
    bool OpenURL(std::string_view url) override;
    std::string SystemLanguage() override;
    void SetCursorVisible(bool visible) override;
    // Desktop fullscreen on the window the app opened; nothing before it has one.
    void SetFullscreen(bool on) override;
    bool Fullscreen() const override;
    SDL_Window* window = nullptr;
};

} // namespace platform
