#pragma once
// The balance report's figures that need no game: kept apart so tests reach them directly.
#include <optional>
#include <vector>

namespace app {

double Median(std::vector<double> v);

// How soon new players can afford a price: the first session whose gold earned so far
// reaches it, as the median over the players who get there within the sessions played
// (none: no value), and the share of players who do.
struct Affordability {
    std::optional<double> runsNeeded;
    double playersReaching = 0;
};
Affordability RunsToAfford(double price, const std::vector<std::vector<double>>& goldBySession);

} // namespace app
