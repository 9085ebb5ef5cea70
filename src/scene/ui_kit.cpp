/*
 * Builds UI objects in layers: Node makes an object with a rect, Image and Label each put one
 * graphic on a node, and Button and Panel are assembled from those. A helper returns the piece its
 * caller goes on configuring, and hands inner parts such as a label or card out through optional
 * pointers. Localize is a separate step for a text that already exists. No state is kept here
 * between calls.
 */
#include "scene/ui_kit.h"

#include "text/translate.h"

using namespace engine;

namespace scene::ui {

// A null parent creates the object without a parent transform; otherwise pos is relative to the
// parent.
GameObject* Node(World& w, const char* name, GameObject* parent, Vec2 pos, Vec2 size, bool active) {
    GameObject* o = w.CreateObject(name, parent ? &parent->transform() : nullptr, active);
    o->transform().localPosition = {pos.x, pos.y, 0};
    o->AddComponent<UIRect>()->size = size;
    return o;
}

engine::Image* Image(World& w, const char* name, GameObject* parent, Vec2 pos, Vec2 size, const std::string& sprite, bool active) {
    GameObject* o = Node(w, name, parent, pos, size, active);
    auto* img = o->AddComponent<engine::Image>();
    img->sprite = sprite;
    // rfind with position 0 is a starts-with test, so "ui_button_wide_pressed" is sliced while
    // "ui_button_round_normal" keeps the default type.
    if (sprite.rfind("ui_panel", 0) == 0 || sprite.rfind("ui_button_wide", 0) == 0 || sprite == "ui_bar_frame")
        img->type = engine::Image::Type::Sliced;
    return img;
}

Text* Label(World& w, const char* name, GameObject* parent, Vec2 pos, Vec2 size, float fontSize, const std::string& text,
            TextAlign align, Color color) {
    GameObject* o = Node(w, name, parent, pos, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->align = align;
    t->color = color;
    return t;
}

engine::Button* Button(World& w, const char* name, GameObject* parent, Vec2 pos, Vec2 size, bool round,
               std::function<void()> onClick, Text** label, const std::string& icon) {
    // The three looks are this prefix plus a suffix, so new button art must keep the _normal,
    // _pressed and _disabled names.
    const char* kind = round ? "ui_button_round" : "ui_button_wide";
    engine::Image* img = Image(w, name, parent, pos, size, std::string(kind) + "_normal");
    auto* b = img->gameObject().AddComponent<engine::Button>();
    b->normalSprite = std::string(kind) + "_normal";
    b->pressedSprite = std::string(kind) + "_pressed";
    b->disabledSprite = std::string(kind) + "_disabled";
    b->onClick = std::move(onClick);
    if (!icon.empty()) {
        engine::Image* i = Image(w, "Icon", &img->gameObject(), {0, 4}, {size.y * 0.62f, size.y * 0.62f}, icon);
        // The icon lies over the button, so it must not take the clicks meant for it.
        i->raycastTarget = false;
    }
    // Without a label pointer no text object is made. A 300 x 100 button gives a 270 x 80 label at
    // font size 38; its text starts empty.
    if (label) *label = Label(w, "Label", &img->gameObject(), {0, 6}, {size.x - 30, size.y - 20}, size.y * 0.38f);
    return b;
}

GameObject* Panel(World& w, const char* name, GameObject* parent, Vec2 size, bool active, GameObject** card) {
    // The canvas-sized root is what gets returned, so toggling it hides backdrop and card
    // together.
    GameObject* root = Node(w, name, parent, {0, 0}, {kCanvasWidth, kCanvasHeight}, active);
    auto* dim = root->AddComponent<engine::Image>();
    dim->sprite = "";  // a plain tinted quad
    dim->color = {0.05f, 0.03f, 0.07f, 0.55f};
    engine::Image* c = Image(w, "Card", root, {0, 0}, size, "ui_panel");
    if (card) *card = &c->gameObject();
    return root;
}

void Localize(Text* t, const char* eng, const char* kor, const char* rom, const char* chs) {
    auto* l = t->gameObject().AddComponent<LocalizedText>();
    l->eng = eng;
    l->kor = kor;
    l->rom = rom;
    l->chs = chs;
}

} // namespace scene::ui
