#pragma once
// Programming mistakes: a broken rule of how the engine (or the scene) is used, never bad
// content or player input, which are refused with a message of their own.
//
// - QV_ASSERT(cond, message) and QV_ASSERT_EQ/NE/LT/LE/GT/GE(a, b, message) evaluate to
//   true when the rule holds. On a failure they report one line: file and line, the
//   expression, both values of a comparison, and the message (built only on failure).
// - The line goes out whatever the game's diagnostic switch says (Debug::LogAlways).
// - Debug and sanitizer builds then abort; release builds go on, so the caller takes its
//   defined way out: `if (!QV_ASSERT(ok, "...")) return {};`.
// - A handler set with SetAssertHandler receives the failure instead (tests use it); it
//   neither logs nor aborts.
// - QV_REQUIRE_REF(holder, field): a reference a scene builder wired, checked once when the
//   scene is built instead of at every use. A null one is reported with the holder's path
//   and the field: "Canvas/Menu/Start: Button.label is not set".
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class Component;

struct AssertFailure {
    std::string file;        // from src/ on, when the path has a src/ folder
    int line = 0;
    std::string expression;  // "slot < size"
    std::string values;      // "7 vs 5"; empty for a plain condition
    std::string message;
    // The one line that is logged: "src/engine/x.cpp:12: slot < size (7 vs 5): message".
    std::string Text() const;
};

using AssertHandler = std::function<void(const AssertFailure&)>;
// Null puts back the default (log, then abort in debug and sanitizer builds).
void SetAssertHandler(AssertHandler handler);
// True where a failed assert stops the program: builds without NDEBUG.
bool AssertsAbort();

namespace assert_detail {

[[gnu::cold]] bool Fail(const char* file, int line, const char* expression, std::string values,
                        std::string_view message);

bool RequireReference(const char* file, int line, const Component& holder, const char* field, const void* ref);

template <class T>
std::string Show(const T& v) {
    std::ostringstream out;
    out << std::boolalpha;
    if constexpr (std::is_enum_v<T>) out << static_cast<std::underlying_type_t<T>>(v);
    else if constexpr (requires { out << v; }) out << v;
    else out << "(no text)";
    return out.str();
}

} // namespace assert_detail
} // namespace engine

#define QV_ASSERT(cond, message) \
    (static_cast<bool>(cond) ? true : ::engine::assert_detail::Fail(__FILE__, __LINE__, #cond, {}, (message)))

#define QV_ASSERT_OP_(a, op, b, message)                                                                   \
    ([&](const auto& qv_a_, const auto& qv_b_) {                                                           \
        return (qv_a_ op qv_b_) ? true                                                                     \
                                : ::engine::assert_detail::Fail(                                           \
                                      __FILE__, __LINE__, #a " " #op " " #b,                               \
                                      ::engine::assert_detail::Show(qv_a_) + " vs " +                       \
                                          ::engine::assert_detail::Show(qv_b_),                            \
                                      (message));                                                          \
    }((a), (b)))

#define QV_REQUIRE_REF(holder, field) \
    ::engine::assert_detail::RequireReference(__FILE__, __LINE__, (holder), #field, (holder).field)

#define QV_ASSERT_EQ(a, b, message) QV_ASSERT_OP_(a, ==, b, message)
#define QV_ASSERT_NE(a, b, message) QV_ASSERT_OP_(a, !=, b, message)
#define QV_ASSERT_LT(a, b, message) QV_ASSERT_OP_(a, <, b, message)
#define QV_ASSERT_LE(a, b, message) QV_ASSERT_OP_(a, <=, b, message)
#define QV_ASSERT_GT(a, b, message) QV_ASSERT_OP_(a, >, b, message)
#define QV_ASSERT_GE(a, b, message) QV_ASSERT_OP_(a, >=, b, message)
