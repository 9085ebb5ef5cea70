#pragma once
// The start animation: shows the maggot, applies the worn hat's cards, fills health and puff
// charges, brings the maggot into place, starts the scrolling and the HUD tweens, and one
// second later starts the run.
#include "engine/engine.h"

class BGMove;
class GameManager;

class StartAnimation : public engine::Component {
public:
    StartAnimation();
    engine::Tween* jailTween = nullptr;
    engine::Tween* healthTween = nullptr;
    engine::Tween* puffTween = nullptr;
    BGMove* bgMove = nullptr;
    engine::GameObject* player = nullptr;
    GameManager* gameManager = nullptr;

    void ActivateGameStart();

private:
    void ActivateStartTrigger();
    engine::Task PlayerPostionSetting();
};
