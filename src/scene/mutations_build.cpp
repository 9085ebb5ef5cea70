/*
 * Builds the card panel and the skill objects ahead of play and hands pointers to them to
 * CardManager, Player and the companions, most of the skill objects starting inactive.
 * BuildMutations first fills the card properties, because the panel reads them while it makes the
 * cards, and then builds the skills from the numbers in content.skills. Worn parts hang under the
 * player's skill set and move with it, while the magnet, companions, mother maggot, rain and end
 * lines stand at the root of the world. The canvas, the GameManager with its player and skill set,
 * and the Player must exist before this runs.
 */
#include "scene/mutations_build.h"

#include "core/game_manager.h"
#include "core/player.h"
#include "mutations/area_skills.h"
#include "mutations/card_manager.h"
#include "mutations/companions.h"
#include "mutations/projectiles.h"
#include "mutations/tongue.h"
#include "scene/prefabs.h"
#include "scene/ui_kit.h"

#include <string>

using namespace engine;
namespace u = scene::ui;

namespace scene {

namespace {
using ui::kInk;
using ui::kCream;

// Without a parent the object is a root and `pos` is its place in the world; with one it is an
// offset from the parent. `active` goes into the creation itself, so an object made with false is
// already inactive when its components are added.
GameObject* Child(World& w, const std::string& name, GameObject* parent, Vec3 pos = {}, bool active = true) {
    GameObject* o = w.CreateObject(name, parent ? &parent->transform() : nullptr, active);
    o->transform().localPosition = pos;
    return o;
}

// Numbers start at 0: Series("skill_scarab_", 2) gives "skill_scarab_0" and "skill_scarab_1". Zero
// gives an empty list.
std::vector<std::string> Series(const std::string& stem, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(stem + std::to_string(i));
    return out;
}

// --- The panel ---------------------------------------------------------------------------

void BuildCardPanel(World& w, const Content& content, CardManager* cm) {
    // Looked up by name, so the canvas has to be in the world as "Canvas" before the panel is
    // built.
    GameObject* canvas = w.Find("Canvas");
    GameObject* panel = u::Node(w, "CardPanel", canvas, {0, 0}, {kCanvasWidth, kCanvasHeight}, false);
    auto* dim = panel->AddComponent<Image>();
    dim->sprite = "";
    dim->color = {0.08f, 0.04f, 0.1f, 0.72f};  // swallows taps beside the cards
    cm->cardPanel = panel;
    cm->cardPanelTitleText = u::Label(w, "Title", panel, {0, 430}, {1500, 130}, 96, "", TextAlign::Center, kCream);
    cm->cardPanelTitleText->outline = kInk;

    GameObject* grid = u::Node(w, "Grid", panel, {0, -40}, {1600, 700});
    cm->gridlayoutGroup = grid->AddComponent<GridLayout>();
    cm->gridlayoutGroup->cellSize = {460, 660};
    cm->gridlayoutGroup->spacing = {70, 0};
    // One row fits the grid: three cards of 460 and two gaps of 70 take 1520 of its 1600 width.
    cm->gridlayoutGroup->columns = 3;
    // The index i ties a card together: its properties, its cardNumber, the number its button
    // sends and its place in cardList. cardProperty needs at least kCardCount entries, and
    // cardList must start empty for its places to match.
    for (int i = 0; i < cards::kCardCount; ++i) {
        const CardProperty& p = cm->cardProperty[static_cast<size_t>(i)];
        GameObject* card = &u::Image(w, "Card", grid, {0, 0}, {460, 660}, "ui_card_frame", false)->gameObject();
        card->AddComponent<CardInfo>()->cardNumber = i;
        auto* button = card->AddComponent<Button>();
        // Both captures are copies: i changes with the loop, and the click comes long after it has
        // ended. The CardManager has to outlive the button.
        button->onClick = [cm, i] { cm->SelectCardAndApplyAbility(i); };
        u::Image(w, "Art", card, {0, 105}, {300, 300}, p.art)->raycastTarget = false;
        CardManager::CardList slot;
        slot.cardGameObject = card;
        slot.cardTitleText = u::Label(w, "Name", card, {0, -121}, {340, 76}, 30, "", TextAlign::Center, kCream);
        slot.cardTitleText->outline = kInk;
        slot.cardExplanationText = u::Label(w, "Explanation", card, {0, -225}, {370, 120}, 26, "", TextAlign::Center, kInk);
        cm->cardList.push_back(slot);
        // Each card flips in as it is dealt.
        auto* flip = card->AddComponent<Animator>();
        // Runs on unscaled time, so slowing or stopping the game's time scale does not hold up the
        // flip.
        flip->unscaledTime = true;
        // The width opens from 0.05 to full in a quarter of a second, then the clip hands over to
        // "Shown", which loops without tracks and so leaves the card open instead of flipping it
        // again.
        flip->clips.push_back(AnimClip{"FlipIn", 0.25f, false, {},
                                       {{AnimTrack::Property::ScaleX, {{0, 0.05f}, {0.25f, 1}}}}, {}, "Shown"});
        flip->clips.push_back(AnimClip{"Shown", 1, true, {}, {}, {}, ""});
    }
    // The two cards not taken burst where they stood.
    GameObject* bursts = u::Node(w, "Bursts", panel, {0, -40}, {10, 10});
    // One burst for each of the grid's three columns, since the card taken may stand in any of
    // them. They are all made at the centre, so each needs its place set before it shows.
    for (size_t k = 0; k < 3; ++k) {
        GameObject* b = &u::Image(w, "Burst", bursts, {0, 0}, {560, 560}, "ui_card_burst", false)->gameObject();
        b->GetComponent<Image>()->raycastTarget = false;
        auto* a = b->AddComponent<Animator>();
        a->unscaledTime = true;
        // The 560 wide picture starts at 224, swells to 616 in the first 0.2 s and drifts on to
        // 756 by the end while it turns. No clip follows it.
        a->clips.push_back(AnimClip{"Burst", 0.45f, false, {},
                                    {{AnimTrack::Property::ScaleX, {{0, 0.4f}, {0.2f, 1.1f}, {0.45f, 1.35f}}},
                                     {AnimTrack::Property::ScaleY, {{0, 0.4f}, {0.2f, 1.1f}, {0.45f, 1.35f}}},
                                     {AnimTrack::Property::Rotation, {{0, 0}, {0.45f, 35}}}},
                                    {}, ""});
        cm->cardDestroyedGameObject[k] = b;
    }
    // Made last in the panel so that it lies over the cards; it takes no raycasts, or it would
    // keep taps from them.
    cm->levelUpFlash = u::Image(w, "LevelUpFlash", panel, {0, 0}, {kCanvasWidth, kCanvasHeight}, "", false);
    cm->levelUpFlash->color = {1, 0.97f, 0.8f, 0.85f};
    cm->levelUpFlash->raycastTarget = false;
    (void)content;
}

// --- Projectile templates -----------------------------------------------------------------

template <class T>
Prefab Shot(const char* name, const std::string& sprite, std::vector<std::string> frames, float radius,
            const typename T::Values& values) {
    // The prefab is a recipe: each run makes a new shot. The sprite, frames and values are copied
    // into it, so they outlive this call and later changes to the skill table do not reach it.
    // Only the pointer of `name` is copied, which is why it should be a string literal.
    return {name, [=](World& w) {
        GameObject* o = w.CreateObject(name);
        o->tag = "PlayerProjectile";
        AddSprite(o, sprite, 1200, frames, 0.12f);
        o->AddComponent<CircleCollider>()->radius = radius;
        o->AddComponent<T>()->values = values;
        return o;
    }};
}

// --- Skill objects ------------------------------------------------------------------------

// What the maggot fires: spines, scarabs and eye shots.
void BuildSkillShots(const SkillTable& sk, Player* player) {
    player->hedgehogProjectile = Shot<HedgehogProjectile>("Spine", "skill_spine", {}, 0.16f, sk.hedgehogProjectile);
    player->scarabProjectile = Shot<Scarab>("Scarab", "skill_scarab_0", Series("skill_scarab_", 2), 0.2f, sk.scarab);
    player->thirdEyeProjectile = Shot<ThirdEye>("EyeShot", "skill_eye_shot", {}, 0.2f, sk.thirdEye);
}

// What the maggot wears: the carapace, spines, syringe, rot, magnet and third eye.
void BuildWornSkills(World& w, CardManager* cm, GameObject* set) {
    // The sorting orders stack the worn parts: the spines at 999 lie under the carapace at 1004,
    // and the third eye at 1008 lies over the syringe, rot and magnet.
    cm->carpace = AddSprite(Child(w, "Carapace", set, {-0.1f, 0.12f, 0}, false), "", 1004);
    cm->hedgehog = AddSprite(Child(w, "Hedgehog", set, {-0.25f, 0.3f, 0}, false), "", 999);
    cm->syringe = AddSprite(Child(w, "Syringe", set, {-0.55f, 0.55f, 0}, false), "", 1005);
    auto* rush = cm->syringe->gameObject().AddComponent<ParticleSystem>();  // the rush after a hit
    rush->sprite = "particle_sparkle";
    rush->burstCount = 10;
    // Points left, behind the maggot; with gravity at zero the sparkles fly straight.
    rush->direction = 180;
    rush->spreadDegrees = 70;
    rush->gravity = {0, 0};
    cm->rottenMaggot = AddSprite(Child(w, "RottenMaggot", set, {0, 0, 0}, false), "", 1006);
    // A green puff of rot each time the shield comes up.
    auto* rotFx = cm->rottenMaggot->gameObject().AddComponent<ParticleSystem>();
    rotFx->sprite = "particle_smoke";
    rotFx->burstCount = 14;
    rotFx->colorA = {0.56f, 0.68f, 0.29f, 0.9f};
    rotFx->colorB = {0.77f, 0.86f, 0.5f, 0.7f};
    // Gravity points up here, so the smoke rises instead of falling.
    rotFx->gravity = {0, 1.2f};
    // Ties the puff to the object being switched on, so showing the shield is enough to start it.
    rotFx->playOnEnable = true;
    cm->magnetSprite = AddSprite(Child(w, "MagnetSprite", set, {0.1f, -0.55f, 0}, false), "", 1007);
    cm->thirdEye = Child(w, "ThirdEye", set, {0.35f, 0.38f, 0}, false);
    AddSprite(cm->thirdEye, "skill_third_eye", 1008);
}

void BuildHorns(World& w, const SkillTable& sk, CardManager* cm, GameObject* set) {
    // The three horns share one spot and the same hit values; the sprite and the collider set them
    // apart.
    for (size_t i = 0; i < 3; ++i) {
        GameObject* horn = Child(w, "UnicornHorn", set, {0.62f, 0.42f, 0}, false);
        AddSprite(horn, "skill_horn_" + std::to_string(i), 1003);
        auto* c = horn->AddComponent<CircleCollider>();
        // The circle grows forward only: radius and offset gain the same 0.08 per horn, so the
        // back edge stays at -0.12 while the front reaches 0.32, 0.48 and 0.64. Change one step
        // without the other and the back edge moves.
        c->radius = 0.22f + 0.08f * static_cast<float>(i);
        c->offset = {0.1f + 0.08f * static_cast<float>(i), 0.1f};
        horn->AddComponent<SkillHit>()->values = sk.unicornHorn;
        cm->unicorn[i] = horn;
    }
}

void BuildTongue(World& w, const SkillTable& sk, CardManager* cm, GameObject* set) {
    // The tongue: its pivot is the root at the mouth, so the horizontal scale is its length.
    GameObject* tongueObj = Child(w, "Tongue", set, {0.7f, -0.12f, 0}, false);
    auto* tongue = tongueObj->AddComponent<Tongue>();
    tongue->values = sk.tongue;
    // Read from the catalog so that the sprite and the tip follow the art. With a length of 2 the
    // sprite's centre sits at 1, its left end on the root, and the tip at 2; scaling the root to
    // half brings the tip to 1.
    const float tongueLength = SpriteCatalog::Size("skill_tongue").x;
    tongue->tongueSprite = AddSprite(Child(w, "Sprite", tongueObj, {tongueLength / 2, 0, 0}), "skill_tongue", 1009);
    tongue->tonguePoint = &Child(w, "Tip", tongueObj, {tongueLength, 0, 0})->transform();
    cm->tongue = tongue;
}

// Teratomas and spines circling the maggot.
void BuildOrbiters(World& w, const SkillTable& sk, CardManager* cm, GameObject* set, GameObject* maggot) {
    for (size_t i = 0; i < 3; ++i) {
        GameObject* t = Child(w, "OrbitingTeratoma", set, {1, 0, 0}, false);
        AddSprite(t, "skill_teratoma", 1010);
        t->AddComponent<CircleCollider>()->radius = 0.35f;
        t->AddComponent<Teratoma>();
        auto* o = t->AddComponent<Orbit>();
        o->values = sk.orbitingTeratoma;
        // The circle is drawn around the maggot itself, not around the skill set that is the
        // parent.
        o->center = &maggot->transform();
        cm->orbitingTeratoma[i] = t;

        GameObject* s = Child(w, "OrbitingSpine", set, {1, 0, 0}, false);
        AddSprite(s, "skill_orbit_spine", 1010);
        s->AddComponent<CircleCollider>()->radius = 0.3f;
        s->AddComponent<SkillHit>()->values = sk.spineHit;
        auto* so = s->AddComponent<Orbit>();
        so->values = sk.orbitingSpine;
        so->center = &maggot->transform();
        cm->orbitingSpine[i] = s;
    }
}

void BuildMagnet(World& w, CardManager* cm, GameObject* maggot) {
    // The magnet's field follows the maggot; its effector pulls the pickups (they carry bodies).
    GameObject* magnet = Child(w, "Magnet", nullptr, maggot->transform().position(), false);
    cm->magnetCollider = magnet->AddComponent<CircleCollider>();
    // The starting size, for argument 0; the circle is also handed to Magnet below.
    cm->magnetCollider->radius = CardManager::MagneticRadius(0);
    magnet->AddComponent<PointEffector>();
    auto* pull = magnet->AddComponent<Magnet>();
    pull->playerTransform = &maggot->transform();
    pull->circle = cm->magnetCollider;
    SpriteRenderer* field = AddSprite(Child(w, "Field", magnet), "skill_magnet_field", 900);
    field->color = {1, 1, 1, 0.55f};
    pull->field = &field->transform();
    cm->magnet = magnet;
}

void BuildCompanions(World& w, const SkillTable& sk, CardManager* cm) {
    // Companions wander in the air behind and above the maggot.
    GameObject* ov = Child(w, "Overseer", nullptr, {-6, 2, 0}, false);
    auto* overseer = ov->AddComponent<Overseer>();
    overseer->values = sk.overseer;
    overseer->sprites = {"skill_overseer_0", "skill_overseer_1"};
    overseer->bodySprite = AddSprite(ov, "skill_overseer_0", 1100);
    overseer->laserSprite = {"skill_laser_0", "skill_laser_1", "skill_laser_2"};
    // A child of the overseer, so the beam moves with it, yet it has its own active state and
    // starts off.
    overseer->laser = Child(w, "Laser", ov, {6.6f, 0, 0}, false);
    overseer->laserSpriteR = AddSprite(overseer->laser, "skill_laser_0", 1099);
    overseer->laserBoxcollider = overseer->laser->AddComponent<BoxCollider>();
    overseer->laser->AddComponent<SkillHit>()->values = sk.laserHit;
    // Has to follow the lines above: the laser's sprites, renderer and box must be set before a
    // laser is chosen.
    overseer->ChangeLaser(0);
    cm->overseer = overseer;

    GameObject* inf = Child(w, "Infestor", nullptr, {-6.5f, 0.5f, 0}, false);
    auto* infestor = inf->AddComponent<Infestor>();
    infestor->values = sk.infestor;
    infestor->sprites = {"skill_infestor_0", "skill_infestor_1"};
    infestor->bodySprite = AddSprite(inf, "skill_infestor_0", 1100);
    infestor->parasite = Shot<Parasite>("Parasite", "skill_parasite_0", Series("skill_parasite_", 2), 0.15f, sk.parasite);
    cm->infestor = infestor;
}

void BuildMotherMaggot(World& w, CardManager* cm) {
    // The mother maggot sweeps across the screen in 2.4 s; the end of its pass calls DisableObject.
    GameObject* mother = Child(w, "MotherMaggot", nullptr, {0, 0.2f, 0}, false);
    AddSprite(mother, "skill_mother_maggot_0", 1500);
    mother->AddComponent<CircleCollider>()->radius = 2.4f;
    mother->AddComponent<MotherMaggot>();
    auto* wake = Child(w, "Wake", mother, {-2.2f, -0.6f, 0})->AddComponent<ParticleSystem>();
    wake->sprite = "particle_smoke";
    // A steady trail instead of a burst: 40 puffs a second make about 96 over the 2.4 s pass, left
    // behind her as she moves right.
    wake->rate = 40;
    wake->burstCount = 0;
    wake->direction = 180;
    wake->spreadDegrees = 50;
    wake->sizeMin = 0.3f;
    wake->sizeMax = 0.6f;
    wake->playOnEnable = true;
    auto* pass = mother->AddComponent<Animator>();
    // From x -15 to 15 in 2.4 s is 12.5 units a second on average. The event time equals the
    // clip's length, so change both together with the last key of the track.
    pass->clips.push_back(AnimClip{"Pass", 2.4f, false, Series("skill_mother_maggot_", 2),
                                   {{AnimTrack::Property::PosX, {{0, -15}, {2.4f, 15}}}},
                                   {{2.4f, "DisableObject"}}, "Gone"});
    pass->clips.push_back(AnimClip{"Gone", 1, true, {}, {}, {}, ""});
    cm->motherMaggot = mother;
}

void BuildRain(World& w, const SkillTable& sk, CardManager* cm) {
    // Active from the start, unlike the skills above, and given no sprite or collider here.
    auto* rain = Child(w, "RainOfFlesh", nullptr)->AddComponent<RainOfFlesh>();
    rain->values = sk.rainOfFlesh;
    cm->rainOfFlesh = rain;
}

void BuildSkillEndLines(World& w) {
    // Spines and eye shots leave the play area through these, off screen on the right, top
    // and bottom (the left one is the scene's own EndLine).
    for (auto [pos, size] : {std::pair{Vec3{17, 0, 0}, Vec2{4, 30}}, std::pair{Vec3{0, 9.5f, 0}, Vec2{40, 4}},
                             std::pair{Vec3{0, -9.5f, 0}, Vec2{40, 4}}}) {
        // The boxes overlap at the corners, leaving no gap to slip through: the right one covers x
        // 15 to 19 and y -15 to 15, the top one x -20 to 20 and y 7.5 to 11.5.
        GameObject* end = Child(w, "EndLine", nullptr, pos);
        end->tag = "EndLine";
        end->AddComponent<BoxCollider>()->size = size;
    }
}

void BuildSkills(World& w, const Content& content, CardManager* cm, SceneRefs& refs) {
    const SkillTable& sk = content.skills;
    GameManager* gm = refs.gameManager;
    Player* player = refs.player;
    // The maggot's object, whose transform the orbiters and the magnet follow; `player` above is
    // the component that receives the shots.
    GameObject* maggot = gm->player;
    GameObject* set = gm->playerSkillSet;
    cm->player = player;

    BuildSkillShots(sk, player);
    BuildWornSkills(w, cm, set);
    BuildHorns(w, sk, cm, set);
    BuildTongue(w, sk, cm, set);
    BuildOrbiters(w, sk, cm, set, maggot);
    BuildMagnet(w, cm, maggot);
    BuildCompanions(w, sk, cm);
    BuildMotherMaggot(w, cm);
    BuildRain(w, sk, cm);
    BuildSkillEndLines(w);
}
} // namespace

void BuildMutations(World& w, const Content& content, CardManager* cards, SceneRefs& refs) {
    // Must come before the panel, which indexes this list for each card's art.
    cards->cardProperty = content.cards.InOrder();
    BuildCardPanel(w, content, cards);
    BuildSkills(w, content, cards, refs);
    refs.cardManager = cards;
}

} // namespace scene
