#include "support/game_fixture.h"

#include "text/translate.h"

using namespace engine;
using testing_support::GameFixture;

namespace {
std::vector<Text*> Fields(Translate* t) {
    return {t->tapToStartText, t->settingTitleText, t->giveUpText, t->resumeText, t->resultTitleText,
            t->bestRecordText, t->equippmentUnlockText, t->distanceText, t->nextLevelText, t->goldText,
            t->labText, t->rankText, t->foundBoxText, t->foundBoxExplanationText, t->yesText, t->noText,
            t->quitGameText, t->yesQuit, t->noQuit};
}
Translate* TranslateOf(GameFixture& g) { return g.hw.world.Find("Translate")->GetComponent<Translate>(); }
} // namespace

struct LangCase { int language; const char* tap; const char* rank; bool chineseFont; };
class Languages : public ::testing::TestWithParam<LangCase> {};
TEST_P(Languages, TheFixedTextsAndTheirFont) {
    auto c = GetParam();
    SaveAndLoad::languageOverride = c.language;
    GameFixture g;
    SaveAndLoad::languageNum = c.language;
    Translate* t = TranslateOf(g);
    t->Start();
    EXPECT_EQ(t->tapToStartText->text, c.tap);
    EXPECT_EQ(t->rankText->text, c.rank);
    for (Text* f : Fields(t)) {
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->text.empty());
        EXPECT_EQ(f->font == FontFace::Chinese, c.chineseFont) << f->gameObject().name;
    }
}
INSTANTIATE_TEST_SUITE_P(All, Languages, ::testing::Values(
    LangCase{0, "-Tap to Start-", "Rank", false}, LangCase{1, "- 탭을 눌러 시작 -", "랭킹", false},
    LangCase{2, "-Atingeți pentru a începe-", "Rank", false}, LangCase{3, "- 点按开始 -", "排行位", true},
    LangCase{7, "-Tap to Start-", "Rank", false}, LangCase{-1, "-Tap to Start-", "Rank", false}));
