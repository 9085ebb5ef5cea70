// The card panel and the draw. The effects of the cards are in card_effects.cpp.
#include "mutations/card_manager.h"

#include "run/run_context.h"
#include "run/run_stats.h"
#include "data/save_and_load.h"
#include "sound/sound_manager.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

// Multiplies single-precision values one by one, so an exponent of 0 or below skips the loop and
// gives 1, a neutral factor. PowerOf(0.5f, 3) runs 1, 0.5, 0.25, 0.125.
float PowerOf(float base, int exponent) {
    float r = 1;
    for (int i = 0; i < exponent; ++i) r *= base;
    return r;
}

// Splits the text into glyphs first, then fills lines greedily, counting display units rather than
// bytes. With width 5, "ab cdef" fills up to "ab cd", goes back to the space at index 2 and gives
// "ab" and "cdef".
std::string WrapCardText(const std::string& text, int width) {
    // Code points with their display width, from UTF-8.
    struct Glyph { std::string bytes; int units; };
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte alone tells the length of the sequence. If the text ends in the middle of
        // one, substr returns the bytes that are left and i passes the end, so the loop still
        // stops.
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const bool wide = n >= 3 && c >= 0xE1;  // Hangul, CJK and their punctuation
        glyphs.push_back({text.substr(i, n), wide ? 2 : 1});
        i += n;
    }
    std::string out;
    size_t lineStart = 0;
    while (lineStart < glyphs.size()) {
        int units = 0;
        size_t end = lineStart, lastSpace = std::string::npos;
        while (end < glyphs.size() && glyphs[end].bytes != "\n" && units + glyphs[end].units <= width) {
            if (glyphs[end].bytes == " ") lastSpace = end;
            units += glyphs[end].units;
            ++end;
        }
        // end is where the written line stops and next is where the following one starts; they
        // differ by one when a space or newline is swallowed at the break.
        size_t next = end;
        if (end < glyphs.size() && glyphs[end].bytes != "\n" && lastSpace != std::string::npos && lastSpace > lineStart) {
            end = lastSpace;
            next = lastSpace + 1;
        } else if (end < glyphs.size() && (glyphs[end].bytes == "\n" || glyphs[end].bytes == " ")) {
            next = end + 1;
        }
        for (size_t k = lineStart; k < end; ++k) out += glyphs[k].bytes;
        // Written only when glyphs remain, so a newline that ends the text adds no empty last
        // line.
        if (next < glyphs.size()) out += "\n";
        // Without this step lineStart would stay where it is and the loop would never end. The
        // glyph itself is not written.
        if (next == lineStart) next = lineStart + 1;  // a glyph wider than the line
        lineStart = next;
    }
    return out;
}

void CardManager::Awake() {
    if (GameObject* g = world().Find("GameManager")) gameManager_ = g->GetComponent<RunContext>();
}

void CardManager::Start() {
    SetPanelTitle();
    originalSpeed_ = RunContext::playerMoveSpeed;
    // Only a sized placeholder until the first draw replaces it with the shuffled cards.
    tempCardArray_.assign(cardList.size(), nullptr);
    cardButton_.clear();
    // A card without an object gets a null entry, so the indices stay equal to those of cardList;
    // the loops over the buttons skip nulls.
    for (const CardList& c : cardList) cardButton_.push_back(c.cardGameObject ? c.cardGameObject->GetComponent<Button>() : nullptr);
    SetCardText();
}

void CardManager::SetPanelTitle() {
    if (!cardPanelTitleText) return;
    switch (SaveAndLoad::languageNum) {
    case 1: cardPanelTitleText->text = "돌연변이 선택!"; break;
    case 2: cardPanelTitleText->text = "ALEGE EVOLUARE!"; break;
    case 3:
        cardPanelTitleText->font = FontFace::Chinese;
        cardPanelTitleText->text = "选择变异！";
        break;
    default: cardPanelTitleText->text = "SELECT MUTATION!"; break;
    }
}

void CardManager::SetCardText() {
    const int lang = SaveAndLoad::languageNum;
    const size_t n = std::min(cardList.size(), cardProperty.size());
    // A level-up rewrites every face: only what changed is written, through buffers kept
    // from the last time, so a level-up in the middle of a run costs no heap.
    if (wrapped_.size() < n) wrapped_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const CardProperty& p = cardProperty[i];
        const CardList& c = cardList[i];
        title_ = p.name.For(lang);
        // The level-less cards are those one may take only for what they do once.
        if (i <= static_cast<size_t>(cards::Number(cards::Card::OrbitingSpines))) {
            char level[16];
            // Shows the level the pick leads to, so a card not yet taken reads Lv.1. The test
            // above goes by position in card_list.h: numbers 0 to 16 show a level, and a card
            // listed after OrbitingSpines shows none.
            std::snprintf(level, sizeof level, "\nLv.%d", p.currentCardLevel + 1);
            title_ += level;
        }
        for (Text* t : {c.cardTitleText, c.cardExplanationText})
            if (t && lang == 3) t->font = FontFace::Chinese;
        if (c.cardTitleText && c.cardTitleText->text != title_) c.cardTitleText->text = title_;
        const std::string& explanation = p.explanation.For(lang);
        Wrapped& w = wrapped_[i];
        if (!w.valid || w.source != explanation) {
            w.source = explanation;
            w.text = WrapCardText(explanation, 26);
            w.valid = true;
        }
        if (c.cardExplanationText && c.cardExplanationText->text != w.text) c.cardExplanationText->text = w.text;
    }
}

// The number must be a valid index into cardProperty. The level test uses >= because hats may push
// a card past its maximum.
bool CardManager::Eligible(int number) const {
    const CardProperty& p = cardProperty[static_cast<size_t>(number)];
    if (p.currentCardLevel >= p.maxCardLevel) return false;
    // The mother maggot's pass would defer the choices still waiting once more.
    return !(gameManager_ && gameManager_->tempChoiceCardNumber >= 1 && number == cards::Number(cards::Card::MotherMaggot));
}

template <class T>
std::vector<T>& CardManager::ShuffleArray(std::vector<T>& array) {
    // The world's generator is asked once for a seed and a local generator does the swaps, so the
    // number of cards does not change how often the world's is called.
    RandomSource rng(static_cast<uint64_t>(world().random().Range(0, 1000)));
    const int n = static_cast<int>(array.size());
    // Place i trades with a place drawn from i onwards, which leaves earlier places settled. Lists
    // of zero or one card skip the loop.
    for (int i = 0; i + 1 < n; ++i) std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(rng.Range(i, n))]);
    return array;
}

// Every early return comes before the time stop, because only ReturnOriginalCardSetting, started
// by a pick, undoes that stop.
void CardManager::ShuffleAndShowCard() {
    ++shuffleCalls;
    if (!gameManager_ || gameManager_->gameOver) return;
    const int n = static_cast<int>(std::min(cardList.size(), cardProperty.size()));
    // Only the cards that may be offered are shuffled: a draw that waited for three of
    // them to come up first would never end with fewer than three left.
    std::vector<GameObject*>& eligible = eligible_;
    eligible.clear();
    for (int i = 0; i < n; ++i)
        if (Eligible(i) && cardList[static_cast<size_t>(i)].cardGameObject) eligible.push_back(cardList[static_cast<size_t>(i)].cardGameObject);
    if (eligible.empty()) return;  // nothing to offer: no panel, no pause

    if (auto* s = Sound()) s->BarricadePassSound();
    SetCardText();
    if (SaveAndLoad::instance) SaveAndLoad::instance->TimeScaleStopController();
    if (cardPanel) cardPanel->SetActive(true);
    // Hides the whole set first, so that only the cards switched on below are visible.
    for (const CardList& c : cardList)
        if (c.cardGameObject) c.cardGameObject->SetActive(false);
    StartTask(FlashLevelUp());

    ShuffleArray(eligible);
    // From here to the end of the pick, slot k means tempCardArray_[k], selectedCardNumber_[k] and
    // cardDestroyedGameObject[k] together.
    tempCardArray_ = eligible;
    shownCards_ = std::min(3, static_cast<int>(eligible.size()));
    // Slots beyond shownCards_ keep -1; with two eligible cards the third stays -1.
    selectedCardNumber_ = {-1, -1, -1};
    for (int k = 0; k < shownCards_; ++k) {
        GameObject* card = tempCardArray_[static_cast<size_t>(k)];
        CardInfo* info = card->GetComponent<CardInfo>();
        selectedCardNumber_[static_cast<size_t>(k)] = info ? info->cardNumber : -1;
        card->SetActive(true);
        // Moves the slots to the front from last to first. With three cards the order of moves is
        // 2, 1, 0, which leaves 0, 1, 2 at the head of the siblings when the grid is laid out
        // below.
        tempCardArray_[static_cast<size_t>(shownCards_ - 1 - k)]->transform().SetAsFirstSibling();
    }
    if (gridlayoutGroup) gridlayoutGroup->Layout();
    StartTask(InstantlyInactiveButton());
}

void CardManager::SetButtons(bool interactable) {
    for (Button* b : cardButton_)
        if (b) b->interactable = interactable;
}

bool CardManager::buttonsInteractable() const {
    for (Button* b : cardButton_)
        if (b && b->interactable) return true;
    return false;
}

// Waits in real time because the run's time is stopped while the panel is open.
Task CardManager::InstantlyInactiveButton() {
    SetButtons(false);
    co_await WaitRealtime(0.3f);
    SetButtons(true);
}

Task CardManager::FlashLevelUp() {
    if (!levelUpFlash) co_return;
    levelUpFlash->gameObject().SetActive(true);
    // Counts unscaled time, since the run is stopped. Alpha falls linearly from 0.85 to 0 over
    // 0.35 s; at 0.175 s it is 0.425.
    for (float t = 0; t < 0.35f; t += world().unscaledDeltaTime()) {
        levelUpFlash->color.a = 0.85f * (1 - t / 0.35f);
        co_await NextFrame();
    }
    levelUpFlash->gameObject().SetActive(false);
}

// num is the card number, not the display slot; a number outside the table is ignored before
// anything changes.
void CardManager::SelectCardAndApplyAbility(int num) {
    if (num < 0 || num >= static_cast<int>(cardProperty.size())) return;
    if (auto* s = Sound()) s->FlipCardSound();
    // Keeps a second card from being tapped during the 1.5 s before the panel closes.
    SetButtons(false);
    if (gridlayoutGroup) gridlayoutGroup->SetEnabled(false);
    for (int k = 0; k < shownCards_; ++k) {
        // The picked card is skipped, so it stays visible while the other slots are hidden and
        // replaced by their bursts.
        if (selectedCardNumber_[static_cast<size_t>(k)] == num) continue;
        tempCardArray_[static_cast<size_t>(k)]->SetActive(false);
        if (GameObject* burst = cardDestroyedGameObject[static_cast<size_t>(k)]) {
            // The burst stands where the card stood.
            burst->transform().localPosition = tempCardArray_[static_cast<size_t>(k)]->transform().localPosition;
            burst->SetActive(true);
        }
    }
    if (gameManager_) gameManager_->stats.cards.push_back(num);
    ApplyCardAbility(num);
    StartTask(ReturnOriginalCardSetting());
}

// Undoes what the draw and the pick changed, then opens a waiting choice. Time is restored before
// the next draw stops it again, so each stop has its own restore.
Task CardManager::ReturnOriginalCardSetting() {
    co_await WaitRealtime(1.5f);
    SetButtons(true);
    if (gridlayoutGroup) gridlayoutGroup->SetEnabled(true);
    for (const CardList& c : cardList)
        if (c.cardGameObject) c.cardGameObject->SetActive(false);
    for (GameObject* b : cardDestroyedGameObject)
        if (b) b->SetActive(false);
    if (cardPanel) cardPanel->SetActive(false);
    shownCards_ = 0;
    if (SaveAndLoad::instance) SaveAndLoad::instance->TimeScaleRestoreController();
    if (gameManager_ && gameManager_->tempChoiceCardNumber > 0) {
        // The count drops only after the draw, because Eligible reads it to keep the mother maggot
        // out. With one choice waiting, the draw still sees 1 and excludes that card; then the
        // count becomes 0.
        ShuffleAndShowCard();
        gameManager_->tempChoiceCardNumber -= 1;
    }
}
