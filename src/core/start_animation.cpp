/*
 * Runs the opening sequence of a run. ActivateGameStart does the immediate work in one go and
 * leaves two things pending: a task that moves the player a little each frame, and a call by
 * registered name that reaches GameManager one second later.
 */
#include "core/start_animation.h"

#include "core/bg_move.h"
#include "core/game_manager.h"

using namespace engine;

StartAnimation::StartAnimation() {
    RegisterCall("ActivateStartTrigger", [this] { ActivateStartTrigger(); });
    RegisterCall("ActivateGameStart", [this] { ActivateGameStart(); });
}

void StartAnimation::ActivateGameStart() {
    player->SetActive(true);
    // Comes before the fills below, which read maxHealth and maxPuffNumber, so limits changed by
    // the cards count.
    gameManager->ApplyHatCardAbility();
    gameManager->currentHealth = gameManager->maxHealth;
    gameManager->SetHealthText();
    gameManager->currentPuffChargeTime = 0;
    gameManager->currentPuffNumber = gameManager->maxPuffNumber;
    gameManager->SetPuffNumberText();
    StartTask(PlayerPostionSetting());
    bgMove->StartScrollingBG();
    for (Tween* t : {jailTween, healthTween, puffTween}) t->Play();
    Invoke("ActivateStartTrigger", 1.0f);
}

void StartAnimation::ActivateStartTrigger() {
    if (GameObject* g = world().Find("GameManager"))
        if (auto* gm = g->GetComponent<GameManager>()) gm->ActivateStartTrigger();
}

Task StartAnimation::PlayerPostionSetting() {
    Vec3 start = player->transform().position();
    const Vec3 target{-5, 0, 0};
    float f = 0;
    // f is the covered share of the way and grows by 0.75 a second, so the task ends on the first
    // frame past 0.75, about one second in.
    for (;;) {
        f += world().deltaTime() * 0.75f;
        player->transform().SetPosition(start + (target - start) * Clamp(f, 0, 1));
        co_await NextFrame();
        if (f > 0.75f) co_return;
    }
}
