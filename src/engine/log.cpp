/*
 * Sends each line to the installed sink, or to stderr when there is none; Log checks the switch
 * first, LogAlways does not.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdio>

namespace engine::Debug {
namespace {
std::atomic<bool> g_enabled{true};  // read by the worlds of every thread
std::function<void(std::string_view)>& Sink() {
    static std::function<void(std::string_view)> s;
    return s;
}
void Write(std::string_view line) {
    if (Sink()) { Sink()(line); return; }
    // A string_view need not end in a zero byte, so its length goes in as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
} // namespace

void SetLogEnabled(bool enabled) { g_enabled = enabled; }
bool LogEnabled() { return g_enabled; }
void Log(std::string_view line) { if (g_enabled) Write(line); }
void LogAlways(std::string_view line) { Write(line); }
void SetSink(std::function<void(std::string_view)> sink) { Sink() = std::move(sink); }

} // namespace engine::Debug
