/*
 * Fills a world with a fixed amount of work for a renderer: a camera, world sprites, particle
 * bursts and a canvas of HUD pieces. BuildPeakScene is the entry point and expects a world that it
 * can add a camera to. World sprites go through its local add helper, while HUD pieces go through
 * Img and Label, which both start from Element. Random positions all come from the world's
 * cosmetic random source, so the order of the calls is part of the layout.
 */
#pragma once
// The scene the render benchmark draws: a run at its busiest with the HUD on top, built from
// the game's own sprites. Also handy to look at in a window.
#include "engine/engine.h"

#include <string>
#include <vector>

namespace render_scene {

inline engine::GameObject* Element(engine::World& w, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size) {
    engine::GameObject* o = w.CreateObject("Element", &parent->transform());
    o->transform().localPosition = {pos.x, pos.y, 0};
    o->AddComponent<engine::UIRect>()->size = size;
    return o;
}

inline engine::Image* Img(engine::World& w, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size,
                   const char* sprite, engine::Image::Type type = engine::Image::Type::Simple) {
    auto* img = Element(w, parent, pos, size)->AddComponent<engine::Image>();
    img->sprite = sprite;
    img->type = type;
    return img;
}

// The rect is 600 wide whatever the text, and its height follows the font: size 36 gives 50.4.
inline engine::Text* Label(engine::World& w, engine::GameObject* parent, engine::Vec2 pos, const char* text, float size) {
    auto* t = Element(w, parent, pos, {600, size * 1.4f})->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->outline = {0.17f, 0.11f, 0.18f, 1};
    return t;
}

// A run at its busiest, with the HUD on top: the scenery as the scene lays it out, 36
// soldiers of every family built from body, shadow, armour, helmet and weapon sprites
// (assets/sprites/README.md), a screenful of meat and coins, bullets and rockets at an
// angle, a few soldiers in their red flash, the maggot, and four particle bursts.
inline void BuildPeakScene(engine::World& w) {
    // One stream feeds every placement below, so an extra Range call shifts whatever is placed
    // after it and changes the picture being timed.
    engine::RandomSource& r = w.cosmeticRandom();
    auto* cam = w.CreateObject("Camera")->AddComponent<engine::Camera>();
    cam->transform().localPosition = {0, 0, -10};
    // Returns the renderer so that callers can tint the sprite or turn its object. The calls below
    // add up to 269 sprites: 12 of scenery, 180 for soldiers, 54 pickups, 16 shots and 7 single
    // pieces.
    auto add = [&](const std::string& sprite, float x, float y, int order) {
        engine::GameObject* o = w.CreateObject(sprite);
        o->transform().localPosition = {x, y, 0};
        auto* sr = o->AddComponent<engine::SpriteRenderer>();
        sr->sprite = sprite;
        sr->sortingOrder = order;
        return sr;
    };
    // Ten walls from x = -11 to 8.8, using wall_0 to wall_4 twice. The orders of walls and floor
    // lie far below the lowest soldier order, about -1005.
    for (int i = 0; i < 10; ++i) add("wall_" + std::to_string(i % 5), -11 + 2.2f * static_cast<float>(i), 3.3f, -30000);
    for (int i = 0; i < 2; ++i) add("floor", -4 + 18 * static_cast<float>(i), -1.9f, -31000);

    struct Family { const char* name; int uniforms; };
    const Family families[] = {{"normal", 5}, {"fat", 5}, {"giant", 3}, {"dog", 2}};
    const char* weapons[] = {"pistol", "spread", "launcher"};
    for (int i = 0; i < 36; ++i) {
        const Family& f = families[i % 4];
        std::string fam = f.name;
        float x = r.Range(-8.5f, 9.5f), y = r.Range(-2.8f, 1.0f);
        // Lower on the screen means further in front: y = -2.5 gives 2500, y = 1 gives -1000. The
        // parts of one soldier take offsets from -5 (shadow) to +4 (weapon), so two soldiers less
        // than about 0.009 apart in y can have their parts interleaved.
        int depth = static_cast<int>(y * -1000);
        std::string u = "_u" + std::to_string(i % f.uniforms);
        std::vector<engine::SpriteRenderer*> parts{
            add("shadow_" + fam, x, y - 0.5f, depth - 5), add("soldier_" + fam + u + "_idle", x, y, depth)};
        if (fam == "dog") {
            parts.push_back(add("armor_dog_vest", x, y, depth + 1));
            parts.push_back(add("helmet_dog_0", x, y, depth + 3));
            parts.push_back(add("weapon_dog_pistol", x, y, depth + 4));
        } else {
            parts.push_back(add("armor_" + fam + "_vest", x, y, depth + 1));
            parts.push_back(add("helmet_" + fam + "_" + std::to_string(i % 4), x, y, depth + 3));
            parts.push_back(add("weapon_" + fam + "_" + weapons[i % 3], x, y, depth + 4));
        }
        // Holds for i = 5, 17 and 29, so three soldiers are tinted, shadows included.
        if (i % 12 == 5)
            for (auto* p : parts) p->color = {1, 0.25f, 0.25f, 1};  // hit this frame
    }
    const char* edibles[] = {"meat_small_0", "meat_small_1", "meat_small_2", "meat_large_0", "meat_large_1",
                             "meat_large_2", "coin_0", "coin_1", "coin_2", "coin_3", "coin_4", "coin_5"};
    for (int i = 0; i < 54; ++i) {
        float x = r.Range(-8.5f, 9.5f), y = r.Range(-2.8f, 1.0f);
        // Boxes come at i = 0, 18 and 36; the rest cycle through the twelve names. The order
        // follows the soldiers' rule, so pickups and soldiers sort among each other by y.
        add(i % 18 == 0 ? "box" : edibles[i % 12], x, y, static_cast<int>(y * -1000));
    }
    for (int i = 0; i < 16; ++i) {
        float x = r.Range(-8.0f, 9.0f), y = r.Range(-2.5f, 2.5f);
        // Thirteen bullets and three rockets. Order 5000 stays above the highest soldier part,
        // about 2804.
        auto* b = add(i < 13 ? "bullet_0" : "rocket", x, y, 5000);
        b->transform().localRotation = r.Range(-20.0f, 20.0f);
    }
    add("spike_ball", 6, 1.5f, 4000)->transform().localRotation = 33;
    add("wire", 7.5f, -1.0f, 1000);
    // These pieces use fixed orders: shadow, booster, body, face, helmet from back to front.
    // Soldiers below y = -1 get orders above 1000 and so mix with or cover them.
    add("maggot_shadow", -5, -0.6f, 900);
    add("maggot_body_0", -5, 0, 1000);
    add("maggot_face_idle", -5, 0, 1001);
    add("helmet_normal_3", -4.6f, 0.5f, 1002);
    add("booster", -6.3f, 0, 999);
    for (int i = 0; i < 4; ++i) {
        auto* ps = w.CreateObject("Burst")->AddComponent<engine::ParticleSystem>();
        ps->transform().localPosition = {r.Range(-6.0f, 6.0f), r.Range(-2.0f, 1.0f), 0};
        ps->sprite = i % 2 ? "particle_blood" : "particle_confetti_1";
        ps->burstCount = 20;
        ps->Play();
        // No frame runs while the scene is built, so the burst is updated once by hand, after its
        // sprite and count are set.
        ps->Update();
    }

    engine::GameObject* hud = w.CreateObject("HUD");
    hud->AddComponent<engine::Canvas>();
    Img(w, hud, {-620, 470}, {640, 110}, "ui_panel_dark", engine::Image::Type::Sliced);
    Img(w, hud, {-740, 480}, {64, 64}, "icon_health");
    Img(w, hud, {-560, 480}, {420, 56}, "ui_bar_frame", engine::Image::Type::Sliced);
    // The fill is 16 units smaller than its frame on both axes, which leaves the frame's edge
    // visible. Its 0.62 and the "62 / 100" label are set separately and have to be changed
    // together.
    auto* health = Img(w, hud, {-560, 480}, {404, 40}, "ui_bar_fill_health", engine::Image::Type::Filled);
    health->fillAmount = 0.62f;
    auto* exp = Img(w, hud, {-560, 430}, {404, 24}, "ui_bar_fill_exp", engine::Image::Type::Filled);
    exp->fillAmount = 0.3f;
    Label(w, hud, {-560, 482}, "62 / 100", 36);
    Img(w, hud, {620, 470}, {560, 110}, "ui_panel_dark", engine::Image::Type::Sliced);
    Img(w, hud, {420, 480}, {64, 64}, "icon_distance");
    Label(w, hud, {560, 480}, "1234 m", 48);
    Img(w, hud, {700, 480}, {64, 64}, "icon_gold");
    Label(w, hud, {820, 480}, "8,420", 48);
    Img(w, hud, {840, -420}, {168, 168}, "ui_gauge_puff_bg");
    auto* puff = Img(w, hud, {840, -420}, {168, 168}, "ui_gauge_puff_fill", engine::Image::Type::Filled);
    // The bars above keep the default fill method; the gauge needs the radial one to fill around
    // its centre. It shares position and size with its background so that the two line up.
    puff->fillMethod = engine::Image::FillMethod::Radial360;
    puff->fillAmount = 0.7f;
    Img(w, hud, {840, -420}, {96, 96}, "icon_puff");
    Label(w, hud, {840, -520}, "x3", 40);
    // Five slots from x = -840 to -400; a step of 110 with icons 96 wide leaves gaps of 14.
    for (int i = 0; i < 5; ++i) Img(w, hud, {-840 + 110.0f * static_cast<float>(i), -470}, {96, 96}, "icon_item_0");
    auto* pause = Img(w, hud, {880, 330}, {120, 120}, "ui_button_round_normal");
    pause->gameObject().AddComponent<engine::Button>();
    Img(w, hud, {880, 330}, {64, 64}, "icon_settings");
}

} // namespace render_scene
