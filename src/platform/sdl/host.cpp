/*
 * Carries out what the engine asks of the machine: opening a web address, naming the user's
 * language, showing the cursor and switching fullscreen. Checking and parsing sit in free
 * functions that make no SDL calls, and the SdlHost methods wrap them in SDL calls. Fullscreen
 * works on `window`, and does nothing while that is null.
 */
#include "platform/sdl/host.h"

#include "engine/log.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {

bool IsOpenableUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size() || url.size() > 2048 || url.substr(0, kScheme.size()) != kScheme) return false;
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        // Without the unsigned cast, bytes of 0x80 and up would be negative where char is signed,
        // and UTF-8 text would be refused as control characters.
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::string LocaleName(std::string_view language, std::string_view country) {
    std::string out(language);
    if (!out.empty() && !country.empty()) {
        out += '_';
        out += country;
    }
    return out;
}

namespace {

// "ko_KR.UTF-8@euro" -> "ko_KR".
std::string StripLocale(std::string_view v) {
    size_t cut = v.find_first_of(".@");
    return std::string(v.substr(0, cut));
}

bool IsCLocale(const std::string& name) { return name.empty() || name == "C" || name == "POSIX"; }

} // namespace

std::string LanguageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
    auto read = [&](const char* key) -> std::string {
        const char* v = getenv(key);
        return v ? std::string(v) : std::string();
    };
    std::string effective;
    for (const char* key : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        effective = read(key);
        if (!effective.empty()) break;
    }
    // An unset, C or POSIX locale ends the search here, before LANGUAGE is read.
    std::string locale = StripLocale(effective);
    if (IsCLocale(locale)) return {};
    std::string list = read("LANGUAGE");
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        // Clamping also ends the loop, since npos + 1 would wrap to 0. "C:ko_KR.UTF-8" skips "C",
        // restarts at 2 and gives "ko_KR".
        if (end == std::string::npos) end = list.size();
        std::string entry = StripLocale(std::string_view(list).substr(start, end - start));
        if (!IsCLocale(entry)) return entry;
        start = end + 1;
    }
    return locale;
}

bool SdlHost::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        engine::Debug::Log("host: refusing to open a non-https address");
        return false;
    }
    std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) {
        engine::Debug::Log(std::string("host: cannot open the address: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::string SdlHost::SystemLanguage() {
    std::string env = LanguageFromEnvironment([](const char* k) { return std::getenv(k); });
    if (!env.empty()) return env;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string out;
    if (locales && locales[0].language)
        out = LocaleName(locales[0].language, locales[0].country ? locales[0].country : "");
    // One call frees the list with its strings, so `out` must have its copy by now.
    SDL_free(locales);
    return out;
}

void SdlHost::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlHost::SetFullscreen(bool on) {
    if (!window || Fullscreen() == on) return;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        engine::Debug::Log(std::string("sdl: fullscreen change failed: ") + SDL_GetError());
}

bool SdlHost::Fullscreen() const { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

} // namespace platform
