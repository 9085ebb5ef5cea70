#pragma once
// What the cards and skills ask of the maggot. Player stands behind it in the scene.
class Edible;

class Maggot {
public:
    virtual ~Maggot() = default;
    // Eats `food` as if it had bitten it: health, evolution points and gold.
    virtual void Eat(Edible& food) = 0;
    virtual void StartShootHedgehogProjectile(int level) = 0;
    virtual void StartShootScarabProjectile(int level) = 0;
    virtual void StartShootThirdEyeProjectile(float coolTime) = 0;
};
