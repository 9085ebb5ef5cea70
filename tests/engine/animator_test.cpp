#include "support/headless_world.h"

#include "engine/render.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::HeadlessWorld;

TEST(Animator, AClipThatHandsOverEndsOnItsLastPose) {
    // A flip-in from 5 % to full width, then a state that moves nothing: the object must be
    // left at full width, not at the pose of the last frame before the clip's end.
    HeadlessWorld w;
    GameObject* o = w.world.CreateObject("card");
    auto* a = o->AddComponent<Animator>();
    a->clips.push_back(AnimClip{"FlipIn", 0.25f, false, {}, {{AnimTrack::Property::ScaleX, {{0, 0.05f}, {0.25f, 1}}}}, {},
                                "Shown"});
    a->clips.push_back(AnimClip{"Shown", 1, true, {}, {}, {}, ""});
    a->Play("FlipIn");
    w.advanceRealSeconds(0.1);
    EXPECT_EQ(a->state(), "FlipIn");
    EXPECT_LT(o->transform().localScale.x, 0.9f);
    w.advanceRealSeconds(0.5);
    EXPECT_EQ(a->state(), "Shown");
    EXPECT_FLOAT_EQ(o->transform().localScale.x, 1.0f);
}
