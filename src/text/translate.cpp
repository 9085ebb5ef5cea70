/*
 * Chooses among four language versions of a text by the saved language number and writes the
 * result, with a matching font, into scene labels. LocalizedText carries its own strings, while
 * Translate holds a fixed table for known labels; both go through SetLocalized. RelabelScene runs
 * them again over the whole scene, so a language change shows without a reload.
 */
#include "text/translate.h"

#include "data/save_and_load.h"

#include <vector>

using namespace engine;

// Returns a reference to one of its arguments, so a result picked from temporaries must be copied
// before the full expression ends.
const std::string& ByLanguage(const std::string& eng, const std::string& kor, const std::string& rom,
                              const std::string& chs) {
    // Numbers other than 1, 2 and 3 fall back to English.
    switch (SaveAndLoad::languageNum) {
    case 1: return kor;
    case 2: return rom;
    case 3: return chs;
    default: return eng;
    }
}

// String literals match this overload directly, so no temporary strings are built for them.
const char* ByLanguage(const char* eng, const char* kor, const char* rom, const char* chs) {
    switch (SaveAndLoad::languageNum) {
    case 1: return kor;
    case 2: return rom;
    case 3: return chs;
    default: return eng;
    }
}

void SetLocalized(Text* t, const char* eng, const char* kor, const char* rom, const char* chs, FontFace chineseFont) {
    // Lets callers pass labels that a scene does not have.
    if (!t) return;
    // A switch away from Chinese gives the text its own face back.
    if (SaveAndLoad::languageNum == 3) t->font = chineseFont;
    else if (t->font == chineseFont) t->font = FontFace::Default;
    t->text = ByLanguage(eng, kor, rom, chs);
}

void LocalizedText::Start() {
    SetLocalized(gameObject().GetComponent<Text>(), eng.c_str(), kor.c_str(), rom.c_str(), chs.c_str(), chineseFont);
}

// Table fields left null are skipped by SetLocalized, so not every label has to be set.
void Translate::Start() {
    struct Row { Text* field; const char *eng, *kor, *rom, *chs; };
    const Row rows[] = {
        {tapToStartText, "-Tap to Start-", "- 탭을 눌러 시작 -", "-Atingeți pentru a începe-", "- 点按开始 -"},
        {settingTitleText, "SETTING", "설정", "SETĂRI", "设置"},
        {giveUpText, "Give Up", "포기", "Renunță", "放弃"},
        {resumeText, "Resume", "재개", "Continuare", "继续"},
        {resultTitleText, "RESULT", "결과", "REZULTAT", "成就"},
        {bestRecordText, "Best Record!", "최고 점수!", "Cel mai mare record!", "最高记录!"},
        {equippmentUnlockText, "Equippedment unlock!", "새로운 아이템 개방!", "Echipament deblocat!", "解锁新装备!"},
        {distanceText, "Distance", "이동거리", "Distanță", "距离"},
        {nextLevelText, "Next Level", "다음 레벨", "următorul nivel", "下一级"},
        {goldText, "Gold", "골드", "Aur", "金币"},
        {labText, "Lab", "실험실", "Laborator", "实验室"},
        {rankText, "Rank", "랭킹", "Rank", "排行位"},
        {foundBoxText, "FOUND BOX", "박스 발견", "AI GĂSIT O CUTIE", "发现箱子"},
        {foundBoxExplanationText, "Watch AD for random items!", "광고를 보고 무작위 아이템을 가져가세요!",
         "Urmărește un anunț pentru un obiect aleatoriu!", "看广告以后，选各种礼包!"},
        {yesText, "Watch", "보기", "Urmărește", "查看"},
        {noText, "Nope", "아니오", "Nup", "不是"},
        {quitGameText, "Do you want to quit the game?", "게임을 종료하시겠습니까?", "Vrei să ieși din joc?", "你要退出游戏吗?"},
        {yesQuit, "Yes", "네", "Da", "是"},
        {noQuit, "Nope", "아니오", "Nup", "不是"},
    };
    for (const Row& r : rows) SetLocalized(r.field, r.eng, r.kor, r.rom, r.chs, arialFont);
}

// Calls Start again on components that may have run it already, so both Start methods must stay
// repeatable: they write from their source strings, never from the text on show.
void RelabelScene(World& w) {
    std::vector<LocalizedText*> localized;
    std::vector<Translate*> fixed;
    for (GameObject* root : w.Roots()) {
        localized.clear();
        fixed.clear();
        root->GetComponentsInChildren(localized, true);
        for (LocalizedText* l : localized) l->Start();
        // Comes after the LocalizedText pass, so within one root the fixed table wins if both
        // write the same label.
        root->GetComponentsInChildren(fixed, true);
        for (Translate* t : fixed) t->Start();
    }
}
