#pragma once
// The charting library the report page inlines, so the page works offline and alone:
// Chart.js (MIT licence, third_party/chartjs/LICENSE.md), built into the program.
#include <string_view>

namespace app {
std::string_view ChartJsSource();
} // namespace app
