#include "rewards/tutorial_manager.h"

bool TutorialManager::puffTutorial = false;
