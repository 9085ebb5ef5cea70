/*
 * Turns a broken rule into one report and decides whether the program goes on. Fail gathers the
 * details, then passes them to the installed handler, or logs them and possibly aborts. Whenever
 * it returns, it returns false, which lets callers use a check as a condition. RequireReference
 * feeds null references into the same path.
 */
#include "engine/check.h"

#include "engine/log.h"
#include "engine/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {

namespace {
// A function-local static is built on first use, so a check that fails during static
// initialization still finds a constructed handler.
AssertHandler& Handler() {
    static AssertHandler h;
    return h;
}

// Build trees sit anywhere; the part from src/ on is what a reader looks up.
std::string ShortPath(const char* file) {
    std::string_view f = file;
    // The last match wins: "/a/src/b/src/engine/x.cpp" becomes "src/engine/x.cpp". The + 1 drops
    // the leading slash.
    size_t at = f.rfind("/src/");
    return std::string(at == std::string_view::npos ? f : f.substr(at + 1));
}
} // namespace

std::string AssertFailure::Text() const {
    std::string s = file + ":" + std::to_string(line) + ": " + expression;
    if (!values.empty()) s += " (" + values + ")";
    if (!message.empty()) s += ": " + message;
    return s;
}

void SetAssertHandler(AssertHandler handler) { Handler() = std::move(handler); }

bool AssertsAbort() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

namespace assert_detail {

bool Fail(const char* file, int line, const char* expression, std::string values, std::string_view message) {
    AssertFailure f{ShortPath(file), line, expression, std::move(values), std::string(message)};
    if (Handler()) {
        Handler()(f);
        return false;
    }
    Debug::LogAlways("assertion failed: " + f.Text());
    if (AssertsAbort()) std::abort();
    return false;
}

namespace {
std::string TypeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it must be released with free, not delete. If
    // it fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    size_t colon = name.rfind("::");
    // Keeps what follows the last "::", so "engine::AudioSource" becomes "AudioSource".
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
} // namespace

bool RequireReference(const char* file, int line, const Component& holder, const char* field, const void* ref) {
    // Returns before any text is built, so a reference that is set costs only this test.
    if (ref) return true;
    const std::string expression = std::string(field) + " != nullptr";
    return Fail(file, line, expression.c_str(), {},
                holder.gameObject().path() + ": " + TypeName(holder) + "." + field + " is not set");
}

} // namespace assert_detail
} // namespace engine
