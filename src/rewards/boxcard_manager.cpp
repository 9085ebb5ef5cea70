#include "rewards/boxcard_manager.h"

#include "core/game_manager.h"

void BoxcardManager::ShowBox(int repeatNumber, bool isResult) {
    boxesShown += repeatNumber;
    ++showCalls;
    if (isResult && gameManager && gameManager->resultPanel) gameManager->resultPanel->SetActive(true);
}
