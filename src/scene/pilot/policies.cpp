#include "scene/pilot/policies.h"

#include <algorithm>

namespace scene::pilot {

size_t SpreadCards::Pick(const std::vector<int>& offered, const std::vector<int>& taken) {
    size_t best = 0;
    long bestCount = -1;
    for (size_t i = 0; i < offered.size(); ++i) {
        const long n = std::count(taken.begin(), taken.end(), offered[i]);
        if (bestCount < 0 || n < bestCount) {
            bestCount = n;
            best = i;
        }
    }
    return best;
}

} // namespace scene::pilot
