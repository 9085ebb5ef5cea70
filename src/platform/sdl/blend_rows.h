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

// Shares rows that do not depend on one another between threads: calls `rows(context, band)`
// for bands that together make [top, bottom) and returns once all are done. `work` is what
// they cost, in pixels blended: too little is done here, at once, as one band.
class RowSharer {
public:
    virtual void Share(int top, int bottom, long long work, void (*rows)(void*, BlendRows), void* context) = 0;

protected:
    ~RowSharer() = default;
};

} // namespace platform
