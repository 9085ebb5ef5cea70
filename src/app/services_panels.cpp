/*
 * Draws the saved-game list and the leaderboard, and passes the player's taps back to the
 * services. AddServicesPanels builds both panels hidden, with a fixed number of rows, and hands
 * the rows to one component. That component's Update then copies the services' state into them
 * each frame. A tap changes nothing here directly: it calls the services, and the next Update
 * shows what came of it.
 */
#include "app/services_panels.h"

#include "engine/format.h"
#include "platform/common/local_game_services.h"
#include "scene/ui_kit.h"
#include "text/translate.h"

#include <string>
#include <vector>

using namespace engine;
namespace u = scene::ui;

namespace app {

namespace {

// Saved games past the fifth get no row on the screen.
constexpr int kRows = 5;

// Attaches the four language versions to a label and returns the same label, so the call can wrap
// the one that creates it.
Text* Localized(Text* t, const char* eng, const char* kor, const char* rom, const char* chs) {
    auto* l = t->gameObject().AddComponent<LocalizedText>();
    l->eng = eng;
    l->kor = kor;
    l->rom = rom;
    l->chs = chs;
    return t;
}

// Holds the widgets that AddServicesPanels made. gameRows, gameTexts and deleteButtons are
// parallel: index i is the same row in all three, and Update relies on their having equal length.
class ServicesPanels : public Component {
public:
    platform::LocalGameServices* services = nullptr;
    GameObject* selectPanel = nullptr;
    GameObject* boardPanel = nullptr;
    std::vector<Button*> gameRows;
    std::vector<Text*> gameTexts;
    std::vector<Button*> deleteButtons;
    std::vector<Text*> boardTexts;
    Text* emptyBoard = nullptr;
    Text* emptyGames = nullptr;
    // Names of the games now on screen, by row. Games fill the rows from the top without gaps, so
    // entry i belongs to row i.
    std::vector<std::string> listed;

    void Update() override {
        if (!services) return;
        const auto& sel = services->selectScreen();
        // SetActive is called only when the state changes, not on every frame the panel stays
        // open.
        if (selectPanel->activeSelf() != sel.has_value()) selectPanel->SetActive(sel.has_value());
        if (sel) {
            // Rebuilt each frame, so a tap after a deletion acts on the game the row shows now.
            listed.clear();
            for (size_t i = 0; i < gameRows.size(); ++i) {
                bool has = i < sel->games.size();
                gameRows[i]->gameObject().SetActive(has);
                deleteButtons[i]->gameObject().SetActive(has && sel->request.allowDelete);
                if (!has) continue;
                const SavedGame& g = sel->games[i];
                listed.push_back(g.name);
                // Whole minutes, rounded down: 5,430,000 ms is 90 minutes, shown as 1 hour and 30
                // minutes.
                int64_t minutes = g.playedTimeMillis / 60000;
                gameTexts[i]->text = g.description + "   " + FormatWhole(static_cast<double>(minutes / 60)) + ":" +
                                     FormatTwoDigits(minutes % 60);
            }
            emptyGames->gameObject().SetActive(sel->games.empty());
        }
        const auto& board = services->leaderboardScreen();
        if (boardPanel->activeSelf() != board.has_value()) boardPanel->SetActive(board.has_value());
        if (board) {
            for (size_t i = 0; i < boardTexts.size(); ++i) {
                bool has = i < board->entries.size();
                boardTexts[i]->gameObject().SetActive(has);
                if (!has) continue;
                const LeaderboardEntry& e = board->entries[i];
                boardTexts[i]->text = "#" + std::to_string(e.rank) + "   " + e.player + "   " + std::to_string(e.score) + "m";
            }
            emptyBoard->gameObject().SetActive(board->entries.empty());
        }
    }
};

} // namespace

void AddServicesPanels(World& w, platform::LocalGameServices* services) {
    // Without local services there is nothing to show, and no canvas is made.
    if (!services) return;
    GameObject* canvas = w.CreateObject("ServicesCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 10;  // above the game's panels
    canvas->AddComponent<UIRect>()->size = {kCanvasWidth, kCanvasHeight};
    auto* p = canvas->AddComponent<ServicesPanels>();
    p->services = services;

    GameObject* card = nullptr;
    p->selectPanel = u::Panel(w, "SelectScreen", canvas, {1300, 860}, false, &card);
    Localized(u::Label(w, "Title", card, {0, 340}, {1100, 100}, 64), "Select saved game", "저장된 게임 선택",
              "Alege jocul salvat", "选择存档");
    p->emptyGames = Localized(u::Label(w, "Empty", card, {0, 60}, {1100, 80}, 44), "No saved games yet",
                              "저장된 게임이 없습니다", "Niciun joc salvat încă", "还没有存档");
    // The rows run downwards in steps of 110, from y = 210 to y = -230.
    for (int i = 0; i < kRows; ++i) {
        float y = 210 - 110.0f * static_cast<float>(i);
        Text* label = nullptr;
        Button* row = u::Button(w, "Game", card, {-70, y}, {980, 96}, false, nullptr, &label);
        label->fontSize = 32;
        row->onClick = [p, i] {
            // The name is looked up at the time of the tap, because the row's game can change
            // after the handler is set. The bounds test covers a row with no game. The handlers
            // hold the bare pointer p, so the component must live as long as the buttons.
            if (static_cast<size_t>(i) < p->listed.size()) p->services->PickSavedGame(p->listed[static_cast<size_t>(i)]);
        };
        p->gameRows.push_back(row);
        p->gameTexts.push_back(label);
        Button* del = u::Button(w, "Delete", card, {520, y}, {96, 96}, true, nullptr, nullptr, "icon_close");
        del->onClick = [p, i] {
            if (static_cast<size_t>(i) < p->listed.size()) p->services->DeleteSavedGame(p->listed[static_cast<size_t>(i)]);
        };
        p->deleteButtons.push_back(del);
    }
    u::Button(w, "Close", card, {0, -350}, {300, 100}, false, [p] { p->services->CloseSelectScreen(); }, nullptr,
              "icon_close");

    // card now points at the leaderboard's own card, so the widgets below go there and not on the
    // saved-game panel.
    p->boardPanel = u::Panel(w, "Leaderboard", canvas, {1000, 860}, false, &card);
    u::Image(w, "Trophy", card, {-300, 340}, {100, 100}, "icon_trophy");
    Localized(u::Label(w, "Title", card, {40, 340}, {600, 100}, 68), "Rank", "랭킹", "Rank", "排行位");
    p->emptyBoard = Localized(u::Label(w, "Empty", card, {0, 60}, {900, 80}, 44), "No scores yet", "아직 기록이 없습니다",
                              "Niciun scor încă", "还没有记录");
    // Eight entries at most, from y = 230 down to y = -260 in steps of 70.
    for (int i = 0; i < 8; ++i)
        p->boardTexts.push_back(u::Label(w, "Entry", card, {0, 230 - 70.0f * static_cast<float>(i)}, {860, 64}, 40));
    u::Button(w, "Close", card, {0, -350}, {300, 100}, false, [p] { p->services->CloseLeaderboard(); }, nullptr,
              "icon_close");
}

} // namespace app
