#pragma once
// Small helpers that build UI objects on the 1920 x 1080 canvas.
#include "engine/engine.h"

#include <functional>
#include <string>

namespace scene::ui {

// The panels' colours.
inline constexpr engine::Color kInk{0.17f, 0.11f, 0.18f, 1};
inline constexpr engine::Color kCream{1, 0.95f, 0.86f, 1};
inline constexpr engine::Color kGold{1, 0.83f, 0.3f, 1};
inline constexpr engine::Color kPurple{0.39f, 0.25f, 0.66f, 1};

// The text follows the player's language: its words in English, Korean, Romanian, Chinese.
void Localize(engine::Text* t, const char* eng, const char* kor, const char* rom, const char* chs);

engine::GameObject* Node(engine::World& w, const char* name, engine::GameObject* parent, engine::Vec2 pos,
                         engine::Vec2 size, bool active = true);
engine::Image* Image(engine::World& w, const char* name, engine::GameObject* parent, engine::Vec2 pos,
                     engine::Vec2 size, const std::string& sprite, bool active = true);
engine::Text* Label(engine::World& w, const char* name, engine::GameObject* parent, engine::Vec2 pos,
                    engine::Vec2 size, float fontSize, const std::string& text = "",
                    engine::TextAlign align = engine::TextAlign::Center,
                    engine::Color color = {0.17f, 0.11f, 0.18f, 1});
// A wide or round button with its three looks and a label.
engine::Button* Button(engine::World& w, const char* name, engine::GameObject* parent, engine::Vec2 pos,
                       engine::Vec2 size, bool round, std::function<void()> onClick, engine::Text** label = nullptr,
                       const std::string& icon = "");
// A modal panel: a dim backdrop that swallows clicks, and a card in the middle.
engine::GameObject* Panel(engine::World& w, const char* name, engine::GameObject* parent, engine::Vec2 size,
                          bool active = false, engine::GameObject** card = nullptr);

} // namespace scene::ui
