#pragma once
// The title panel's line that says how to go on, breathing slowly while the title waits, and
// the keys it names: Space (or Up, W, a pad's A: whatever holds the pointer), and Enter, close
// the title as a tap does.
#include "engine/engine.h"

class TitleHint : public engine::Component {
public:
    engine::Text* hint = nullptr;
    engine::Text* title = nullptr;          // disabled once the title is closing
    engine::Button* closeButton = nullptr;  // the title's own close button

    void OnEnable() override;
    void Update() override;

private:
    bool heldBefore_ = true;  // a key already down when the title shows is not a press
    float t_ = 0;
};
