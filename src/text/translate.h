#pragma once
// The language rule in one place, and the fixed interface texts the scene shows.
// Korean for 1, Romanian for 2, Chinese for 3, English for every other language number;
// Chinese texts first switch to the Chinese-capable font.
#include "engine/engine.h"

#include <string>

// Picks one of the four texts by the current language number.
const std::string& ByLanguage(const std::string& eng, const std::string& kor, const std::string& rom,
                              const std::string& chs);
const char* ByLanguage(const char* eng, const char* kor, const char* rom, const char* chs);
// Writes a text in the current language, switching to `chineseFont` first for Chinese.
void SetLocalized(engine::Text* t, const char* eng, const char* kor, const char* rom, const char* chs,
                  engine::FontFace chineseFont = engine::FontFace::Chinese);

// A text of the scene given in four languages, written when its scene starts (the language
// number is known by then).
class LocalizedText : public engine::Component {
public:
    std::string eng, kor, rom, chs;
    engine::FontFace chineseFont = engine::FontFace::Chinese;
    void Start() override;
};

class Translate : public engine::Component {
public:
    engine::Text *tapToStartText = nullptr, *settingTitleText = nullptr, *giveUpText = nullptr,
                 *resumeText = nullptr, *resultTitleText = nullptr, *bestRecordText = nullptr,
                 *equippmentUnlockText = nullptr, *distanceText = nullptr, *nextLevelText = nullptr,
                 *goldText = nullptr, *labText = nullptr, *rankText = nullptr, *foundBoxText = nullptr,
                 *foundBoxExplanationText = nullptr, *yesText = nullptr, *noText = nullptr,
                 *quitGameText = nullptr, *yesQuit = nullptr, *noQuit = nullptr;
    engine::FontFace arialFont = engine::FontFace::Chinese;

    void Start() override;
};

// Writes every localized text of the scene again, shown or not: the language has changed.
void RelabelScene(engine::World& w);
