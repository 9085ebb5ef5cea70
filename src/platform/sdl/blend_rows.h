#pragma once
// Which rows of a software target a straight-to-pixels call draws.

#include <climits>

namespace platform {

// The target rows [from, to) a call draws, the others left as they are: a band of a frame
// shared between threads. Each row comes out as it does when the whole call is drawn, since
// every source row and column is found from the call's own corner, never from the band's.
// The default is every row; an empty band checks the call (the same answer as drawing it)
// and draws nothing.
struct BlendRows {
    int from = INT_MIN;
    int to = INT_MAX;
    bool empty() const { return from >= to; }
};

} // namespace platform
