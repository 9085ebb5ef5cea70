#pragma once
// A soldier: an edible that stands on the ground, flees while wandering up and down, or
// charges as a rider; armour pieces give it extra hit points, a weapon makes it fire bullets
// from the pools; hits knock it back, strip armour and finally turn it into meat pieces.
// Normal, fat, dog and giant soldiers are all this one class: their templates differ.
//
// - Creation (Awake): finds the run controller and the first animator, keeps the template's
//   moveSpeed as originalSpeed, places a rider's shadow.
// - Start: depth order, damage scaled once by the run's distance and the gate level, armour
//   added to the hit points, a direction chosen, one shooting task per muzzle, and the
//   object destroyed 15 s later whatever happens.
// - Every timed behaviour is a task of this component, so the maggot's StopAllTasks() when
//   it starts swallowing ends shooting, wandering and knock-back together.
#include "world/edible.h"

#include <string>
#include <vector>

class RunContext;

// A soldier's own numbers, as its template in soldiers.json gives them (what it shares with
// everything edible is EdibleNumbers).
struct SoldierNumbers {
    float damage = 10;               // of each bullet; scaled at start
    float projectileShootDelay = 3;  // base seconds between shots
    bool reflectionDamagable = false;
    float reflectionDamage = 10;     // scaled at start
    bool smallMeat = false;
    int meatNumber = 2;
    bool isGiant = false;            // never flees
    bool isRider = false;            // charges while it has more than 1 hit point
    float leftSpeed = 0;             // a rider's charging speed
    int hp = 1;                      // armour pieces are added at start
};
void Describe(content::Schema<SoldierNumbers>& s);

class Enemy : public Edible, public SoldierNumbers {
public:
    // --- Template values beside the numbers --------------------------------------------
    int projectileNum = 0;           // 0 pistol, 1 launcher, 2 three-way spread

    // --- Scene references of the template -----------------------------------------------
    std::vector<engine::GameObject*> armor;   // stripped first to last, one hit point each
    std::vector<engine::GameObject*> weapon;  // armed when not empty
    std::vector<engine::Transform*> shootPos; // muzzles, one shooting task each
    engine::SpriteRenderer* bodySpriteRenderer = nullptr;
    std::string body_idle, body_runaway, body_damaged;
    engine::GameObject* body = nullptr;   // its renderer flashes red when hit
    engine::GameObject* shadow = nullptr; // hidden by the maggot when it swallows
    // A charging dog is a rider whose shadow stays under its paws: the rider's shadow places
    // (on the bike, then on foot) are not for it.
    bool keepShadowPlace = false;

    // --- State others read or write -------------------------------------------------------
    bool isEatten = false;
    bool eattenInstantly = false;  // caught by the tongue: eaten at once, no swallow

    // A hit: the bleed effect and the sound at once, then the knock-back task (which may
    // ignore the hit, see DamagedAndKnockback). Only the height of attackingTransform counts.
    void ExcuteDamagedAndKnockback(float knockbackAmount, engine::Transform* attackingTransform,
                                   bool canContinousAttack);
    // Dies into meatNumber meat pieces worth 0.67 of its own health and experience, now.
    // A dry meat pool (growth off) skips that piece. A second call in the same frame does
    // nothing: the soldier is already on its way out.
    void ChangeMeat();
    void SetDirection();

    bool equippedWeapon() const { return equippedWeapon_; }
    bool cantShoot() const { return cantShoot_; }
    bool isAttacked() const { return isAttacked_; }
    float originalSpeed() const { return originalSpeed_; }
    engine::Animator* animator() const { return animator_; }

    // How long a soldier lives at most, in seconds of game time.
    static constexpr float kLifeSeconds = 15;

protected:
    void OnCreated() override;
    void OnStarted() override;

private:
    void SetAbilityByDistance();
    void SetAbility();
    engine::Task UpDownMove();
    engine::Task Shoot(int muzzle);
    engine::Task DamagedAndKnockback(float knockbackAmount, float attackerY, bool canContinousAttack);
    engine::Task RedFlash();
    void FirePistolOrShell(engine::GameObject* bullet, engine::Transform* muzzle, bool guided);

    RunContext* gameManager_ = nullptr;
    engine::Animator* animator_ = nullptr;
    engine::SpriteRenderer* bodySpriteR_ = nullptr;
    float originalSpeed_ = 0;
    bool equippedWeapon_ = false;
    bool cantShoot_ = false;
    bool isAttacked_ = false;
    bool turnedToMeat_ = false;
    engine::TaskHandle wander_;
};
