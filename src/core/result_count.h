#pragma once
// The result panel counting up: distance and gold climb from 0 to the run's figures over a
// second of real time (the result screen holds game time), ticking as they go; a tap, Space,
// Enter or a pad's A during the count shows the figures at once. A best record's line pops in
// when the distance has arrived and then shines gently while the panel stays.
//
// - Lives on the result panel: every way the panel opens (straight away, after the found-box
//   offer, after the boxes) counts, and what the result screen wrote stays the last word:
//   the texts end exactly as the credit left them.
// - Presentation only: no draw from any random stream, no number of the record touched.
#include "engine/engine.h"

#include <string>

class GameManager;
class Player;

class ResultCount : public engine::Component {
public:
    GameManager* gameManager = nullptr;
    Player* player = nullptr;
    engine::Text* distanceText = nullptr;
    engine::Text* goldText = nullptr;
    engine::Text* bestRecordText = nullptr;
    float countSeconds = 1.0f;

    void OnEnable() override;
    void Update() override;
    // Shows the final figures now (and the record's pop, if there is one).
    void Skip();
    bool counting() const { return counting_; }

private:
    void Show(float k);
    void Arrive();

    bool counting_ = false;
    bool heldBefore_ = true;  // the press that opened the panel is not a skip
    float t_ = 0, sinceTick_ = 0;
    double distance_ = 0, gold_ = 0;
    std::string distanceFinal_, goldFinal_;
    bool best_ = false;
    float bestAge_ = -1;  // seconds since the record line popped in; < 0 before
    engine::Color bestColor_{};
};
