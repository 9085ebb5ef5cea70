#pragma once
// Diagnostic log with one global switch (the game switches it off at start). Lines go to
// the sink, stderr by default; tests capture them.
#include <functional>
#include <string>
#include <string_view>

namespace engine::Debug {

void SetLogEnabled(bool enabled);
bool LogEnabled();
void Log(std::string_view line);
// Errors of the platform (a damaged save, a missing font) are always written.
void LogAlways(std::string_view line);
void SetSink(std::function<void(std::string_view)> sink);

} // namespace engine::Debug
