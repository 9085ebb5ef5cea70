/*
 * Reduces plain lists of numbers to medians and to the time it takes to afford a price.
 */
#include "app/report_stats.h"

#include <algorithm>

namespace app {

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An even count averages the middle pair: 1, 2, 3, 10 gives 2.5.
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

Affordability RunsToAfford(double price, const std::vector<std::vector<double>>& goldBySession) {
    std::vector<double> needed;
    for (const std::vector<double>& gold : goldBySession) {
        double sum = 0;
        for (size_t i = 0; i < gold.size(); ++i) {
            sum += gold[i];
            if (sum >= price) {
                // Sessions count from 1: gold of 30, 40, 50 reaches a price of 60 in session 2.
                needed.push_back(static_cast<double>(i + 1));
                break;
            }
        }
    }
    Affordability a;
    if (!needed.empty()) a.runsNeeded = Median(needed);
    if (!goldBySession.empty()) a.playersReaching = static_cast<double>(needed.size()) / static_cast<double>(goldBySession.size());
    return a;
}

} // namespace app
