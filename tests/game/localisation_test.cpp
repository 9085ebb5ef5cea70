// Every localised text as data: each field, in each language, byte for byte against the
// table it comes from, one table per source. Language numbers: 0 English, 1 Korean,
// 2 Romanian, 3 Chinese, anything else English.
#include "support/game_fixture.h"

#include "shop/shop_manager.h"
#include "text/translate.h"

#include <map>

using namespace engine;
using testing_support::GameFixture;

namespace {

// The four texts of one field, in the order English, Korean, Romanian, Chinese.
struct Texts { const char *eng, *kor, *rom, *chs; };
const char* For(const Texts& t, int language) {
    switch (language) {
    case 1: return t.kor;
    case 2: return t.rom;
    case 3: return t.chs;
    default: return t.eng;
    }
}

// A scene in the given language, as a process that found it on the device would have.
struct InLanguage : GameFixture {
    explicit InLanguage(int language) : GameFixture((SaveAndLoad::languageOverride = language, 1)) {
        SaveAndLoad::languageNum = language;
    }
};

struct TranslateRow { const char* name; Text* Translate::*field; Texts texts; };
const TranslateRow kTranslateRows[] = {
    {"tapToStartText", &Translate::tapToStartText, "-Tap to Start-", "- 탭을 눌러 시작 -", "-Atingeți pentru a începe-", "- 点按开始 -"},
    {"settingTitleText", &Translate::settingTitleText, "SETTING", "설정", "SETĂRI", "设置"},
    {"giveUpText", &Translate::giveUpText, "Give Up", "포기", "Renunță", "放弃"},
    {"resumeText", &Translate::resumeText, "Resume", "재개", "Continuare", "继续"},
    {"resultTitleText", &Translate::resultTitleText, "RESULT", "결과", "REZULTAT", "成就"},
    {"bestRecordText", &Translate::bestRecordText, "Best Record!", "최고 점수!", "Cel mai mare record!", "最高记录!"},
    {"equippmentUnlockText", &Translate::equippmentUnlockText, "Equippedment unlock!", "새로운 아이템 개방!", "Echipament deblocat!", "解锁新装备!"},
    {"distanceText", &Translate::distanceText, "Distance", "이동거리", "Distanță", "距离"},
    {"nextLevelText", &Translate::nextLevelText, "Next Level", "다음 레벨", "următorul nivel", "下一级"},
    {"goldText", &Translate::goldText, "Gold", "골드", "Aur", "金币"},
    {"labText", &Translate::labText, "Lab", "실험실", "Laborator", "实验室"},
    {"rankText", &Translate::rankText, "Rank", "랭킹", "Rank", "排行位"},
    {"foundBoxText", &Translate::foundBoxText, "FOUND BOX", "박스 발견", "AI GĂSIT O CUTIE", "发现箱子"},
    {"foundBoxExplanationText", &Translate::foundBoxExplanationText, "Watch AD for random items!", "광고를 보고 무작위 아이템을 가져가세요!", "Urmărește un anunț pentru un obiect aleatoriu!", "看广告以后，选各种礼包!"},
    {"yesText", &Translate::yesText, "Watch", "보기", "Urmărește", "查看"},
    {"noText", &Translate::noText, "Nope", "아니오", "Nup", "不是"},
    {"quitGameText", &Translate::quitGameText, "Do you want to quit the game?", "게임을 종료하시겠습니까?", "Vrei să ieși din joc?", "你要退出游戏吗?"},
    {"yesQuit", &Translate::yesQuit, "Yes", "네", "Da", "是"},
    {"noQuit", &Translate::noQuit, "Nope", "아니오", "Nup", "不是"},
};

} // namespace

class Languages : public ::testing::TestWithParam<int> {};

TEST_P(Languages, TheNineteenFixedTextsAndTheirFont) {
    const int language = GetParam();
    InLanguage g(language);
    Translate* t = g.hw.world.Find("Translate")->GetComponent<Translate>();
    t->Start();
    for (const TranslateRow& row : kTranslateRows) {
        Text* field = t->*row.field;
        ASSERT_NE(field, nullptr) << row.name;
        EXPECT_EQ(field->text, For(row.texts, language)) << row.name;
        EXPECT_EQ(field->font == FontFace::Chinese, language == 3) << row.name;
    }
}

TEST_P(Languages, TheResultUnlockAndReviewTexts) {
    const int language = GetParam();
    InLanguage g(language);
    g.record().gateLevel = 5;
    g.StartRun();
    g.gm().ClickGiveUpButton();
    GameManager::unlockPanelOpen = true;
    g.record().tutorial[1] = true;
    g.gm().OpenUnlockPanel();
    g.record().playNumber = 8;
    g.record().sumOfPlayTime = 600;
    g.gm().OpenReviewPanel();
    struct Row { const char* name; Text* field; Texts texts; };
    const Row rows[] = {
        {"result_nextLevelDistance", g.gm().result_nextLevelDistance,
         {"Unlock All Stuff!", "모든 아이템을 열었습니다!", "Deblocați toate lucrurile!", "解锁所有的东西！"}},
        {"unlockText", g.gm().unlockText, {"New Item unlocked!", "새로운 아이템이 언락됨!", "Echipament deblocat!", "解锁新装备!"}},
        {"reviewExplanationText", g.gm().reviewExplanationText, {"Rate us!", "리뷰 남겨줄래?", "Ne evalua!", "给我们评分!"}},
        {"yesReviewText", g.gm().yesReviewText, {"Yes!", "응!", "Da!", "是!"}},
        {"noReviewText", g.gm().noReviewText, {"Nope", "아니오", "Nu", "没有"}},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.field, nullptr) << row.name;
        EXPECT_EQ(row.field->text, For(row.texts, language)) << row.name;
        EXPECT_EQ(row.field->font == FontFace::Chinese, language == 3) << row.name;
    }
}

TEST_P(Languages, TheSceneTextsGivenInFourLanguages) {
    const int language = GetParam();
    InLanguage g(language);
    g.refs.settingButton->Click();  // the cloud buttons live on the settings panel
    g.frames(1);
    const std::map<std::string, Texts> table = {
        {"CloudSave", {"Cloud save", "클라우드 저장", "Salvează în cloud", "云存档"}},
        {"CloudLoad", {"Cloud load", "클라우드 불러오기", "Încarcă din cloud", "读取云存档"}},
    };
    int found = 0;
    for (auto& [name, texts] : table) {
        GameObject* o = g.hw.world.FindIncludingInactive(name);
        if (!o) continue;
        ++found;
        Text* text = o->GetComponentInChildren<Text>(true);
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(text->text, For(texts, language)) << name;
    }
    EXPECT_EQ(found, 2);
}

TEST_P(Languages, TextsHeldAsStringsPickTheSameLanguage) {
    const int language = GetParam();
    SaveAndLoad::languageNum = language;
    const Texts t{"Gold", "골드", "Aur", "金币"};
    const std::string eng = t.eng, kor = t.kor, rom = t.rom, chs = t.chs;
    EXPECT_EQ(ByLanguage(eng, kor, rom, chs), For(t, language));
    EXPECT_STREQ(ByLanguage(t.eng, t.kor, t.rom, t.chs), For(t, language));
    SaveAndLoad::languageNum = 0;
}

INSTANTIATE_TEST_SUITE_P(All, Languages, ::testing::Values(0, 1, 2, 3, 7, -1));
