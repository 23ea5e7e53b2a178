// CamRotate: the pivot spins by itself and under a horizontal drag; the rig follows with a lag.

#include "gameplay/cam_rotate.h"
#include "gameplay/rotator.h"
#include "props_fixture.h"

#include <ostream>
#include <string>

namespace stuntline::testing {
namespace {

// Drives a CamRotate component frame by frame and measures the result as angles. SetUp gives pivot
// and rig the same tilt and hands both to the component. Cases then feed pointer state through
// pointerAt, release or drag, and read the pivot's turn from pivotTurn and the rig's distance
// behind it from lag. The pointer position and held flag stay in the engine's input between steps,
// so what the component sees depends on which changes were followed by a step. A drag leaves its
// final release unstepped.
class CamRotateTest : public PropsFixture {
protected:
    void SetUp() override {
        open([this](Scene& s) {
            pivot = &s.createObject("Pivot");
            pivot->transform().localRotation = tilt;
            rig = &s.createObject("CameraRig");
            rig->transform().localRotation = tilt;
            cam = &s.createObject("Showcase").addComponent<CamRotate>();
            cam->camObj = rig;
            cam->target = pivot;
            cam->speed = 30.0f;
        });
    }
    // One call is one frame, with position and held flag set before the step; repeating a position
    // therefore means holding still.
    void pointerAt(float x, float y = 360.0f) {
        engine.input().pointer = {x, y};
        engine.input().pointerHeld = true;
        engine.step();
    }
    void release() {
        engine.input().pointerHeld = false;
        engine.step();
    }
    // A press at `from`, then a drag to `to` over `steps` frames, then a release.
    void drag(glm::vec2 from, glm::vec2 to, int steps = 4) {
        pointerAt(from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            // The last step lands on `to` itself: from 600 to 700 in 4 steps gives 625, 650, 675,
            // 700.
            glm::vec2 at = from + (to - from) * (float(i) / float(steps));
            pointerAt(at.x, at.y);
        }
        // No step here, so the component sees the release in the next frame the case runs, and no
        // idle frame slips in before the checks.
        engine.input().pointerHeld = false;
    }
    // The pivot's turn about its own Y so far, in degrees.
    float pivotTurn() const { return yawDegrees(glm::inverse(tilt) * pivot->transform().localRotation); }
    float lag() const { return degreesBetween(rig->transform().rotation(), pivot->transform().rotation()); }

    // With a tilted pivot, a turn about world Y and a turn about its own Y differ, so pivotTurn
    // can tell them apart. Sharing the tilt starts the lag at zero.
    const glm::quat tilt = about(15.0f, kX);
    SceneObject* pivot = nullptr;
    SceneObject* rig = nullptr;
    CamRotate* cam = nullptr;
};

TEST_F(CamRotateTest, IdlePivotSpinsAtSpeedAndTheRigFollowsWithAShortLag) {
    frames(60);
    EXPECT_NEAR(pivotTurn(), 30.0f, 0.01f);
    // Easing at 10 per second behind 30 degrees per second trails by about 3 degrees.
    EXPECT_GT(lag(), 1.5f);
    EXPECT_LT(lag(), 4.5f);
    // With the pivot stopped, a second of easing at 10 per second shrinks the 3 degrees by a
    // factor of thousands.
    cam->speed = 0.0f;
    frames(60);
    EXPECT_LT(lag(), 0.05f) << "the rig settles on the pivot";
}

TEST_F(CamRotateTest, APressWithoutMovementAddsNoTurnAndHoldsTheIdleSpin) {
    // One idle frame puts the pivot at 0.5 degrees, so the checks below start from a turn that is
    // not zero.
    frames(1);
    float before = pivotTurn();
    pointerAt(640.0f);
    EXPECT_FLOAT_EQ(pivotTurn(), before) << "the press frame itself";
    for (int i = 0; i < 30; ++i) pointerAt(640.0f);
    EXPECT_FLOAT_EQ(pivotTurn(), before) << "held still";
    release();
    EXPECT_NEAR(pivotTurn(), before + 0.5f, 1e-3f) << "idle again: 30 degrees per second";
}

struct DragCase {
    const char* name;
    glm::vec2 from, to;
    float degrees;
};
// GoogleTest finds this by argument lookup; without it a failing case would be printed as raw
// bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class CamRotateDrag : public CamRotateTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(CamRotateDrag, TurnsThePivotAboutItsOwnYOneDegreePerFivePixels) {
    const DragCase& c = GetParam();
    cam->speed = 0.0f; // only the drag turns it
    drag(c.from, c.to);
    EXPECT_NEAR(pivotTurn(), c.degrees, 1e-3f);
}

// At 5 pixels a degree, 100 pixels right give 20 and 50 left give -10; the 500 vertical pixels of
// Diagonal add nothing.
INSTANTIATE_TEST_SUITE_P(Cases, CamRotateDrag,
                         ::testing::Values(DragCase{"Right100", {600, 300}, {700, 300}, 20.0f},
                                           DragCase{"Left50", {600, 300}, {550, 300}, -10.0f},
                                           DragCase{"VerticalOnly", {600, 100}, {600, 600}, 0.0f},
                                           DragCase{"Diagonal", {200, 100}, {300, 600}, 20.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CamRotateTest, ANewPressNeverJumpsFromTheLastDrag) {
    cam->speed = 0.0f;
    drag({600, 300}, {700, 300});
    // This frame shows the component a raised pointer. Without it the next press would count as a
    // move from 700 to 100, which is -120 degrees.
    release();
    drag({100, 300}, {150, 300}); // far from where the last drag ended
    EXPECT_NEAR(pivotTurn(), 30.0f, 1e-3f);

    // Switched off mid-drag and on again after the pointer moved: the first frame back is a press.
    release();
    pointerAt(600.0f);
    cam->setEnabled(false);
    // The pointer travels 600 pixels while the component is off; counted on return, that would add
    // 120 degrees.
    pointerAt(1200.0f);
    cam->setEnabled(true);
    pointerAt(1200.0f);
    pointerAt(1210.0f);
    // The 30 degrees from before plus 10 pixels / 5.
    EXPECT_NEAR(pivotTurn(), 32.0f, 1e-3f);
}

TEST_F(CamRotateTest, ZeroTimeScaleStopsIdleSpinAndFollowingButNotTheDrag) {
    frames(30);
    engine.setTimeScale(0.0f);
    float turn = pivotTurn();
    glm::quat rigBefore = rig->transform().rotation();
    frames(30);
    EXPECT_FLOAT_EQ(pivotTurn(), turn) << "idle spin stops";

    drag({600, 300}, {700, 300});
    EXPECT_NEAR(pivotTurn(), turn + 20.0f, 1e-3f) << "a drag still turns the pivot";
    EXPECT_ROTATION(rig->transform().rotation(), rigBefore);

    engine.setTimeScale(1.0f);
    release();
    // The rig is about 23 degrees behind here, 3 from the idle lag and 20 from the drag, and one
    // frame closes roughly a sixth of that.
    EXPECT_GT(degreesBetween(rig->transform().rotation(), rigBefore), 1.0f) << "following again";
}

TEST_F(CamRotateTest, UnsetObjectsAreSkipped) {
    cam->camObj.reset();
    cam->target.reset();
    frames(3);
    drag({600, 300}, {700, 300});
    EXPECT_FLOAT_EQ(cam->prevPos.x, 700.0f) << "the pointer is still tracked";
}

} // namespace
} // namespace stuntline::testing
