// The scene: persistent managers, camera, run controller, maggot, pools, spawner, the
// scrolling background, effects, the start sequence and the interface.
#include "scene/scene.h"

#include "core/bg_move.h"
#include "core/game_manager.h"
#include "core/player.h"
#include "core/start_animation.h"
#include "data/data_manager.h"
#include "data/gpgs_manager.h"
#include "data/save_and_load.h"
#include "engine/check.h"
#include "engine/svg_size.h"
#include "mutations/card_manager.h"
#include "rewards/boxcard_manager.h"
#include "rewards/tutorial_manager.h"
#include "scene/cast.h"
#include "scene/mutations_build.h"
#include "scene/prefabs.h"
#include "scene/rewards_ui.h"
#include "scene/ui_build.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"
#include "world/object_pooler.h"
#include "world/spawner.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace engine;

namespace scene {

namespace {
GameObject* Child(World& w, const char* name, GameObject* parent, Vec3 pos = {}, bool active = true) {
    GameObject* o = w.CreateObject(name, &parent->transform(), active);
    o->transform().localPosition = pos;
    return o;
}

void BuildPersistentManagers(World& w) {
    // Every build makes them; only the first copies stay (their own start-up rule), and
    // the record must exist before the local save loads into it.
    // A run on its result screen is over: what it earned is credited and must not be lost
    // when the game is closed or sent away before the restart.
    SaveAndLoad::runInProgress = [] { return GameManager::gameStart && !GameManager::resultCredited; };
    w.CreateObject("DataManager")->AddComponent<DataManager>();
    w.CreateObject("SaveAndLoad")->AddComponent<SaveAndLoad>();
    w.CreateObject("GPGSManager")->AddComponent<GPGSManager>();
    GameObject* sound = w.CreateObject("SoundManager");
    auto* sm = sound->AddComponent<SoundManager>();
    GameObject* bgm = Child(w, "BGM", sound);
    sm->BGMSource = bgm->AddComponent<AudioSource>();
    sm->BGMSource->loop = true;
    GameObject* sfx = Child(w, "SFX", sound);
    sm->SFXSource = sfx->AddComponent<AudioSource>();
    QV_REQUIRE_REF(*sm, BGMSource);
    QV_REQUIRE_REF(*sm, SFXSource);
}

void BuildPlayer(World& w, const RunTable& run, GameManager* gm, Player*& out) {
    GameObject* p = w.CreateObject("Player", nullptr, false);  // shown by the start animation
    p->tag = "Player";
    p->transform().localPosition = {run.player.startPosition.x, run.player.startPosition.y, 0};
    p->AddComponent<CircleCollider>()->radius = run.player.colliderRadius;
    auto* player = p->AddComponent<Player>();
    static_cast<MaggotNumbers&>(*player) = run.player;
    player->face_eat = "maggot_face_eat";
    player->face_idle = "maggot_face_idle";

    GameObject* shadow = Child(w, "Shadow", p, {0, -0.62f, 0});
    AddSprite(shadow, "maggot_shadow", 990);
    GameObject* puff = Child(w, "Puff", p, {}, false);
    AddSprite(puff, "puff_cloud", 995);
    GameObject* booster = Child(w, "Booster", p, {-1.45f, -0.05f, 0}, false);
    AddSprite(booster, "booster", 996);
    auto* boosterFx = booster->AddComponent<ParticleSystem>();
    boosterFx->sprite = "particle_smoke";
    boosterFx->rate = 30;
    boosterFx->burstCount = 0;
    boosterFx->direction = 180;
    boosterFx->spreadDegrees = 30;
    boosterFx->gravity = {0, 0.5f};
    boosterFx->playOnEnable = true;
    GameObject* body = Child(w, "Body", p);
    float frame = run.player.wriggleSeconds / 4;
    AddSprite(body, "maggot_body_0", 1000, {"maggot_body_0", "maggot_body_1", "maggot_body_2", "maggot_body_3"}, frame);
    GameObject* face = Child(w, "Face", body);
    player->faceSR = AddSprite(face, "maggot_face_idle", 1001);
    GameObject* hat = Child(w, "HatSlot", body, {0.42f, 0.42f, 0});
    AddSprite(hat, "", 1002);
    auto* hatAnim = hat->AddComponent<Animator>();
    GameObject* dead = Child(w, "Dead", p, {}, false);
    AddSprite(dead, "maggot_dead", 1000);
    GameObject* skills = Child(w, "PlayerSkills", p);
    GameObject* skillSet = Child(w, "SkillSet", skills);

    gm->player = p;
    gm->bodySprite = body;
    gm->shadowSprite = shadow;
    gm->deadSprite = dead;
    gm->hatAnimator = hatAnim;
    gm->playerSkills = skills;
    gm->playerSkillSet = skillSet;
    gm->puff = puff;
    gm->boosterEffect = booster;
    out = player;
}

void BuildBackground(World& w, BGMove* bg) {
    GameObject* root = &bg->gameObject();
    for (int i = 0; i < 2; ++i) {
        GameObject* f = Child(w, "Floor", root, {18.0f * static_cast<float>(i), -1.9f, 0});
        SpriteRenderer* r = AddSprite(f, "floor", -30000);
        // A second copy on the left of every piece: the two recycled pieces alone leave the
        // far left bare when the death zoom moves the camera there.
        AddSprite(Child(w, "FloorSkirt", f, {-18.0f, 0, 0}), "floor", -30001);
        bg->floorTransform.push_back(&f->transform());
        if (i == 0) bg->floorSpriteRenderer = r;
    }
    for (int i = 0; i < 5; ++i) bg->wallSprite.push_back("wall_" + std::to_string(i));
    for (int i = 0; i < 10; ++i) {
        GameObject* wall = Child(w, "Wall", root, {-8.8f + 2.2f * static_cast<float>(i), 3.3f, 0});
        // A hair wider than the spacing, so no pixel seam opens between neighbours.
        AddSprite(wall, bg->wallSprite[static_cast<size_t>(i % 5)], -20000 + i)->size = {2.22f, 4.0f};
        // Behind its left neighbour, so only the leftmost piece's skirt ever shows.
        AddSprite(Child(w, "WallSkirt", wall, {-2.2f, 0, 0}), "wall_0", -20100)->size = {2.22f, 4.0f};
        bg->wallTransform.push_back(&wall->transform());
    }
}

void ApplyRunNumbers(GameManager* gm, const RunTable& run) {
    static_cast<RunNumbers&>(*gm) = run.gameManager;
    gm->storePageUrl = run.storePageUrl;
}
// The references the components below use without checking them again, checked once when
// the build has wired them all; a missing one names its holder's path and field.
void CheckWiredReferences(const GameManager& gm, const Player& player, const StartAnimation& start,
                          const BGMove& bg, const ShopManager& shop, const BoxcardManager& boxcards) {
    QV_REQUIRE_REF(gm, player);
    QV_REQUIRE_REF(gm, bodySprite);
    QV_REQUIRE_REF(gm, shadowSprite);
    QV_REQUIRE_REF(gm, deadSprite);
    QV_REQUIRE_REF(gm, hatAnimator);
    QV_REQUIRE_REF(gm, playerSkills);
    QV_REQUIRE_REF(gm, playerSkillSet);
    QV_REQUIRE_REF(gm, puff);
    QV_REQUIRE_REF(gm, boosterEffect);
    QV_REQUIRE_REF(gm, shopManager);
    QV_REQUIRE_REF(gm, boxcardManager);
    QV_REQUIRE_REF(gm, bleedEffect);
    QV_REQUIRE_REF(gm, reviveEffect);
    QV_REQUIRE_REF(gm, gameStartAnim);
    QV_REQUIRE_REF(player, faceSR);
    QV_REQUIRE_REF(start, player);
    QV_REQUIRE_REF(start, bgMove);
    QV_REQUIRE_REF(start, gameManager);
    QV_REQUIRE_REF(start, jailTween);
    QV_REQUIRE_REF(start, healthTween);
    QV_REQUIRE_REF(start, puffTween);
    QV_REQUIRE_REF(bg, floorSpriteRenderer);
    QV_REQUIRE_REF(shop, gameManager);
    QV_REQUIRE_REF(shop, cardManager);
    QV_REQUIRE_REF(shop, shopTitleText);
    QV_REQUIRE_REF(shop, playerHatUIImage);
    QV_REQUIRE_REF(shop, playerHatSpriteRenderer);
    QV_REQUIRE_REF(boxcards, gameManager);
}

void BuildCamera(World& w, const Content& content) {
    GameObject* camObj = w.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().localPosition = {0, 0, -10};
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = content.run.cameraSize;
    // The sand of the floor's near edge, for what the death zoom shows below it.
    cam->background = {0xdc / 255.0f, 0xca / 255.0f, 0xa5 / 255.0f, 1};
}

// The run's controllers, made in the order they find each other by name.
struct RunControllers {
    Spawner* spawner = nullptr;
    CardManager* cards = nullptr;
    GameManager* gm = nullptr;
    ShopManager* shop = nullptr;
    BoxcardManager* boxcards = nullptr;
};

RunControllers BuildRunControllers(World& w, const Content& content) {
    RunControllers c;
    // Found by name by the run controller, so made before it.
    c.spawner = w.CreateObject("Spawner")->AddComponent<Spawner>();
    c.cards = w.CreateObject("CardManager")->AddComponent<CardManager>();
    w.CreateObject("TutorialManager")->AddComponent<TutorialManager>();

    GameObject* gmObj = w.CreateObject("GameManager");
    c.gm = gmObj->AddComponent<GameManager>();
    ApplyRunNumbers(c.gm, content.run);
    c.shop = w.CreateObject("ShopManager")->AddComponent<ShopManager>();
    c.shop->gameManager = c.gm;
    c.shop->cardManager = c.cards;  // the card names of the hats' texts
    c.gm->shopManager = c.shop;
    c.boxcards = w.CreateObject("BoxcardManager")->AddComponent<BoxcardManager>();
    c.boxcards->gameManager = c.gm;
    c.gm->boxcardManager = c.boxcards;
    return c;
}

ObjectPooler* BuildPools(World& w, const Content& content) {
    auto* pooler = w.CreateObject("ObjectPooler")->AddComponent<ObjectPooler>();
    pooler->coin = CoinPrefab(content.pickups.coin);
    pooler->smallMeat = MeatPrefab(content.pickups.smallMeat, "SmallMeat");
    pooler->bigMeat = MeatPrefab(content.pickups.bigMeat, "BigMeat");
    static_cast<PoolSettings&>(*pooler) = content.pools;
    return pooler;
}

// Where things enter, the box and the coins; the kinds come with the cast.
void SetUpSpawner(Spawner* spawner, const Content& content) {
    for (const Vec2& p : content.spawns.spawnRight) spawner->spawnRight.push_back({p.x, p.y, 0});
    spawner->box = BoxPrefab(content.pickups.box);
    spawner->boxSpawnProbability = content.spawns.boxSpawnProbability;
    spawner->boxSpawnWaitTime = content.spawns.boxSpawnWaitTime;
    spawner->coinDropTime = content.spawns.coinDropTime;
}

void BuildEndLine(World& w, const Content& content) {
    GameObject* end = w.CreateObject("EndLine");
    end->tag = "EndLine";
    // endLineX is the line's right edge. It is 4 units deep so that a pickup at the
    // start boost's 100 units/s cannot pass it between two frames unseen.
    end->transform().localPosition = {content.run.endLineX - 2, 0, 0};
    end->AddComponent<BoxCollider>()->size = {4, 30};
}

void BuildEffects(World& w, GameManager* gm) {
    GameObject* fx = w.CreateObject("Effects");
    gm->bleedEffect = AddBleed(Child(w, "Bleed", fx));
    GameObject* revive = Child(w, "Revive", fx);
    revive->transform().SetParent(&gm->player->transform(), false);
    gm->reviveEffect = revive->AddComponent<ParticleSystem>();
    gm->reviveEffect->sprite = "particle_revive";
    gm->reviveEffect->burstCount = 30;
    gm->reviveEffect->gravity = {0, 2};
    gm->reviveEffect->unscaledTime = true;
    for (int k = 0; k < 3; ++k) gm->explosionEffect.push_back(ExplosionPrefab(k));
    gm->levelFlag = LevelFlagPrefab();
}

StartAnimation* BuildStartSequence(World& w, const Content& content, GameManager* gm, BGMove* bg) {
    GameObject* seq = w.CreateObject("StartSequence");
    auto* startAnim = seq->AddComponent<StartAnimation>();
    startAnim->bgMove = bg;
    startAnim->player = gm->player;
    startAnim->gameManager = gm;
    auto* seqAnim = seq->AddComponent<Animator>();
    const auto& s = content.run.startSequence;
    seqAnim->clips.push_back(AnimClip{"Idle", 1, true, {}, {}, {}, ""});
    seqAnim->clips.push_back(AnimClip{"GameStart", std::max(0.01f, s.activateGameStartAfter - s.gameStartAnimationAfter) + 0.01f,
                                      false, {}, {},
                                      {{s.activateGameStartAfter - s.gameStartAnimationAfter, "ActivateGameStart"}},
                                      "Idle"});
    seqAnim->transitions.push_back({"Idle", "GameStart", "GameStart", "", true});
    gm->gameStartAnim = seqAnim;
    return startAnim;
}

} // namespace

std::function<void(World&)> MakeSceneBuilder(const Content& content, SceneRefs& refs) {
    return [&content, &refs](World& w) {
        refs = SceneRefs{};
        BuildPersistentManagers(w);
        BuildCamera(w, content);
        const RunControllers run = BuildRunControllers(w, content);
        GameManager* gm = run.gm;
        ObjectPooler* pooler = BuildPools(w, content);
        SetUpSpawner(run.spawner, content);
        Player* player = nullptr;
        BuildPlayer(w, content.run, gm, player);
        BuildEndLine(w, content);
        auto* bg = w.CreateObject("BGMove")->AddComponent<BGMove>();
        BuildBackground(w, bg);
        BuildEffects(w, gm);
        StartAnimation* startAnim = BuildStartSequence(w, content, gm, bg);

        refs.gameManager = gm;
        refs.player = player;
        refs.spawner = run.spawner;
        refs.pooler = pooler;
        refs.startAnimation = startAnim;
        refs.bgMove = bg;
        // The interface, the rewards, the cast (the spawner's kinds and the pooler's bullet
        // templates) and the cards, in this order: each wires into what the ones before made.
        BuildInterface(w, content, gm, startAnim, refs);
        BuildRewards(w, content, refs);
        BuildCast(w, content, refs);
        BuildMutations(w, content, run.cards, refs);
        CheckWiredReferences(*gm, *player, *startAnim, *bg, *run.shop, *run.boxcards);
    };
}

int RegisterSpriteSizes(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    int n = 0;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".svg") != 0) continue;
        std::ifstream in(dir + "/" + name);
        std::string head(512, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<size_t>(in.gcount()));
        const engine::Vec2 px = engine::SvgAuthoredSize(head);
        const float wpx = px.x, hpx = px.y;
        if (wpx <= 0 || hpx <= 0) continue;
        SpriteCatalog::Set(name.substr(0, name.size() - 4), {wpx / 100.0f, hpx / 100.0f});
        ++n;
    }
    closedir(d);
    return n;
}

} // namespace scene
