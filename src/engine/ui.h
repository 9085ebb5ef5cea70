#pragma once
// UI elements as data, laid out on a 1920 x 1080 reference canvas (origin at the centre,
// y up). An element's canvas position is its transform's position under a Canvas root;
// its rectangle is `UIRect::size` around that position, scaled by the lossy scale.
//
// - Graphics draw in hierarchy order: a later sibling (and its children) covers an earlier.
// - A click goes to the topmost raycast target under the pointer; the nearest Button on it
//   or an ancestor gets it if interactable. A target without a button swallows the click.
#include "engine/math.h"
#include "engine/object.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

inline constexpr float kCanvasWidth = 1920, kCanvasHeight = 1080;

class Canvas : public Component {
public:
    int sortingOrder = 0;
};

class UIRect : public Component {
public:
    Vec2 size{100, 100};
    // Canvas-space rectangle: centre and half extents.
    Vec2 CanvasCenter() const;
    Vec2 CanvasHalfSize() const;
    bool Contains(Vec2 canvasPoint) const;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0..1, for Filled
    float sliceBorder = 24; // canvas units, for Sliced
    bool preserveAspect = false;
};

enum class FontFace { Default, Chinese };
enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    FontFace font = FontFace::Default;
    float fontSize = 48;
    TextAlign align = TextAlign::Center;
    Color outline{0, 0, 0, 0};
};

class Button : public Component {
public:
    bool interactable = true;
    std::function<void()> onClick;
    // Looks of the button's Image; empty keeps the image's own sprite.
    std::string normalSprite, pressedSprite, disabledSprite;
    bool pressed = false;  // set by the platform while a pointer holds it
    // Runs onClick when the button is interactable and active. Returns whether it ran.
    bool Click();
};

// Places the active children in sibling order, row by row.
class GridLayout : public Component {
public:
    Vec2 cellSize{200, 200};
    Vec2 spacing{20, 20};
    int columns = 3;
    void Layout();
    void Update() override { Layout(); }
    void OnEnable() override { Layout(); }
};

// Plays a panel's open and close animation. Open shows the object and grows/slides it in;
// close plays backwards and hides it at the end. Real time, so it runs during pauses.
// A fade takes the whole panel: every graphic under it, each from its own alpha as it was
// when the tween woke.
class Tween : public Component {
public:
    enum class Kind { Scale, SlideUp, SlideLeft, Fade };
    Kind kind = Kind::Scale;
    float duration = 0.25f;
    float distance = 1200;  // canvas units for slides
    bool isOpen = true;
    void PlayOpen();
    void PlayClose();
    void Play() { isOpen ? PlayClose() : PlayOpen(); }  // toggles
    float progress() const { return t_; }
    void Awake() override;
    void Update() override;

private:
    void Apply();
    float t_ = 1;  // 0 closed .. 1 open
    int dir_ = 0;
    Vec3 basePos_{}, baseScale_{1, 1, 1};
    bool based_ = false;
    std::vector<std::pair<Graphic*, float>> fadeParts_;
};

// Topmost button hit at a canvas point, or null.
Button* HitTestButton(World& w, Vec2 canvasPoint);

} // namespace engine
