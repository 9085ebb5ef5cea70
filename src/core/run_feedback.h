#pragma once
// What a run says back to the player, looks and sounds only: the small numbers that rise
// from the maggot for health and gold gained, the crunch of a swallowed soldier, the health
// bar's warning below 30 %, the glint of a charged puff and the banner of a passed gate.
//
// - Nothing here changes a rule or draws from the run's random stream: the crunch burst is a
//   particle system (cosmetic stream) and everything else is a fixed curve of time.
// - Numbers come from a fixed pool made with the scene; when every one is in flight the
//   oldest is taken again, so the pool never grows and a steady run allocates nothing here.
// - Numbers, the warning and the glint follow game time (they stand still with the run);
//   the banner is a game-time task too.
// - The reduced-flash setting makes the warning slower and fainter.
#include "engine/engine.h"

#include <string>
#include <vector>

class GameManager;

class RunFeedback : public engine::Component {
public:
    // --- Scene references (set by the scene builder) ------------------------------------
    GameManager* gameManager = nullptr;
    std::vector<engine::Text*> numberPool;
    engine::Color healthNumberColor{0.55f, 1, 0.45f, 1};
    engine::Color goldNumberColor{1, 0.83f, 0.3f, 1};
    engine::ParticleSystem* crunchBurst = nullptr;
    engine::Image* healthWarning = nullptr;     // the glow around the health bar
    engine::GameObject* healthHeart = nullptr;  // beats with the glow
    engine::Image* puffGlint = nullptr;
    engine::GameObject* gateBanner = nullptr;
    engine::Text* gateBannerText = nullptr;

    // --- Told by the run ----------------------------------------------------------------
    // A bite gave this much health and gold at this point of the world; under half a unit
    // of either shows nothing.
    void Gained(float health, double gold, engine::Vec3 worldPosition);
    // A soldier went down the maggot's throat here.
    void Swallowed(engine::Vec3 worldPosition);
    // The maggot passed the flag of gate `gate` (1 for the first gate of the table).
    void GatePassed(int gate);

    void Update() override;

    // Read by tests.
    int numbersInFlight() const;
    bool warningOn() const { return warningOn_; }
    bool bannerShown() const;

private:
    struct Number {
        engine::Text* text = nullptr;
        float age = 0;
        bool live = false;
        engine::Vec2 from{};
        unsigned order = 0;  // when it was started, to find the oldest
    };
    void Launch(float value, engine::Color color, engine::Vec2 canvasFrom);
    void UpdateNumbers(float dt);
    void UpdateWarning(float dt);
    void UpdateGlint(float dt);
    engine::Vec2 WorldToCanvas(engine::Vec3 p);
    engine::Task ShowBanner(int gate);

    std::vector<Number> numbers_;
    unsigned launched_ = 0;
    bool warningOn_ = false;
    float warningTime_ = 0;
    float glintTime_ = 0;
    bool puffWasReady_ = false;
    int puffCharges_ = 0;
    bool runSeen_ = false;
    engine::TaskHandle banner_;
    std::string bannerLine_;
};

// The gate banner's words for gate `gate`, in the current language.
std::string GateBannerLine(int gate);
