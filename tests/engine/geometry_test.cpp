// Rectangles, transforms and the node's place in its parent's space.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless_runtime.h"
#include "scene/layer.h"
#include "scene/node.h"
#include "scene/sprite.h"

using namespace sprout;

namespace {

struct RectCase {
    const char* what;
    Rect r;
    Vec2 p;
    bool contains;
};

// Edges count on both sides, so x = 10 is inside 0..10. By that rule alone a zero-width rectangle
// at x = 5 would contain x = 5, so emptiness has to be ruled out separately.
TEST(Rect, ContainsIncludesEdgesButNeverForAnEmptyRect) {
    const RectCase cases[] = {
        {"inside", Rect(0, 0, 10, 10), Vec2(5, 5), true},
        {"left edge", Rect(0, 0, 10, 10), Vec2(0, 5), true},
        {"top right corner", Rect(0, 0, 10, 10), Vec2(10, 10), true},
        {"just outside", Rect(0, 0, 10, 10), Vec2(10.01f, 5), false},
        {"zero width at its own origin", Rect(5, 5, 0, 10), Vec2(5, 5), false},
        {"zero height", Rect(5, 5, 10, 0), Vec2(6, 5), false},
        {"zero size", Rect(5, 5, 0, 0), Vec2(5, 5), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.r.contains(c.p), c.contains) << c.what;
}

// Edges that share x = 10 meet, while a gap of 0.5 does not. Each pair is also tried swapped,
// since the answer must not depend on which rectangle is asked.
TEST(Rect, IntersectsCountsTouchingEdgesButNotEmptyRects) {
    struct Case {
        const char* what;
        Rect a, b;
        bool meets;
    } cases[] = {
        {"overlap", Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), true},
        {"touching edges", Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), true},
        {"apart", Rect(0, 0, 10, 10), Rect(10.5f, 0, 5, 5), false},
        {"one inside the other", Rect(0, 0, 10, 10), Rect(2, 2, 1, 1), true},
        {"empty inside a full one", Rect(0, 0, 10, 10), Rect(5, 5, 0, 0), false},
        {"zero width crossing", Rect(0, 0, 10, 10), Rect(5, -5, 0, 20), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.meets) << c.what;
        EXPECT_EQ(c.b.intersects(c.a), c.meets) << c.what << " (swapped)";
    }
}

TEST(Affine, InverseUndoesTheTransform) {
    // The 2 x 2 part has determinant 0.8 * 1.6 + 0.6 * 1.2 = 2, so this one can be inverted; for
    // `flat` below it is 0.
    Affine t{0.8f, -0.6f, 1.2f, 1.6f, 30.f, -7.f};
    const Vec2 p(13.f, 21.f);
    const Vec2 back = t.inverse().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    // A singular transform has no inverse; it must not produce NaNs.
    Affine flat{0.f, 0.f, 0.f, 1.f, 3.f, 4.f};
    const Vec2 q = flat.inverse().apply(p);
    EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y));
}

// Each test gets a fresh headless runtime, which is there before its first node is made.
class NodeTransform : public ::testing::Test {
protected:
    HeadlessRuntime rt;
};

TEST_F(NodeTransform, PositionIsTheAnchorAndRotationIsClockwise) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(Vec2(200, 300));
    // The anchor lands on the position.
    Vec2 c = n->convertToWorldSpace(Vec2(50, 25));
    EXPECT_NEAR(c.x, 200, 1e-3);
    EXPECT_NEAR(c.y, 300, 1e-3);
    // 90 degrees clockwise: a point to the right of the anchor ends up below it.
    n->setRotation(90.f);
    // This point is 50 to the right of the anchor at (50, 25). A clockwise quarter turn puts it 50
    // below, and as y runs up that is 300 - 50 = 250.
    Vec2 right = n->convertToWorldSpace(Vec2(100, 25));
    EXPECT_NEAR(right.x, 200, 1e-3);
    EXPECT_NEAR(right.y, 250, 1e-3);
}

TEST_F(NodeTransform, BoundingBoxIsTheScaledContentAndEmptyAtScaleZero) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(Vec2(200, 300));
    n->setScale(2.f, 0.5f);
    // The scaled size is 200 x 25 about (200, 300), which gives 100..300 across and 287.5..312.5
    // up.
    const Rect b = n->boundingBox();
    EXPECT_NEAR(b.minX(), 100, 1e-3);
    EXPECT_NEAR(b.maxX(), 300, 1e-3);
    EXPECT_NEAR(b.minY(), 287.5f, 1e-3);
    EXPECT_NEAR(b.maxY(), 312.5f, 1e-3);
    n->setScale(0.f);
    EXPECT_TRUE(n->boundingBox().isEmpty());
    // An empty box does not contain even the node's own position.
    EXPECT_FALSE(n->boundingBox().contains(Vec2(200, 300)));
}

// A plain node would put its anchor on the position and so move this corner to (-512, -768). A
// scene keeps its corner there and uses the anchor only as the fixed point of scaling.
TEST_F(NodeTransform, LayersKeepTheirCornerAndScaleAboutTheAnchor) {
    Scene* s = Scene::create();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(1024, 768));
    // At scale 1 the bottom-left corner is at the position whatever the anchor.
    s->setAnchorPoint(Vec2(0.5f, 1.f));
    Vec2 corner = s->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
    // Squeezed to 0.9 about the top middle: the top edge stays, the bottom rises.
    s->setScale(1.f, 0.9f);
    Vec2 top = s->convertToWorldSpace(Vec2(512, 768));
    Vec2 bottom = s->convertToWorldSpace(Vec2(512, 0));
    EXPECT_NEAR(top.y, 768, 1e-3);
    // Measured from the fixed top edge: 768 - 0.9 * 768 = 76.8.
    EXPECT_NEAR(bottom.y, 768 - 0.9f * 768, 1e-2);
}

// A rotation inside a non-uniform scale gives a shear, so the way back must invert the combined
// transform; undoing one angle and one scale would not do. The corner (40, 20) goes to about
// (364.6, 214.3) and has to come back.
TEST_F(NodeTransform, RotatedChildOfNonUniformlyScaledParentRoundTrips) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(300, 200));
    parent->setScale(2.f, 0.5f);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(Vec2(10, 30));
    child->setRotation(30.f);
    parent->addChild(child);
    const Vec2 world = child->convertToWorldSpace(Vec2(40, 20));
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 40, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
    // The child's anchor is at the parent-space point (10, 30): world (320, 215).
    const Vec2 anchor = child->convertToWorldSpace(Vec2(20, 10));
    // The parent scales and then moves the point: 300 + 2 * 10 = 320 and 200 + 0.5 * 30 = 215.
    EXPECT_NEAR(anchor.x, 320, 1e-3);
    EXPECT_NEAR(anchor.y, 215, 1e-3);
}

TEST_F(NodeTransform, ChildrenKeepZOrderThenArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 5);
    parent->addChild(b, 1);
    parent->addChild(c, 5);
    parent->addChild(d, -1);
    // By z this is -1, 1, 5, 5; `a` comes before `c` because it was added first.
    std::vector<Node*> want{d, b, a, c};
    EXPECT_EQ(parent->getChildren(), want);
    // Reordering puts the node last among its new equals.
    parent->reorderChild(a, 5);
    want = {d, b, c, a};
    EXPECT_EQ(parent->getChildren(), want);
}

}  // namespace
