/*
 * Checks hit testing on stage points and between nodes, by exact shape and by bounding box. Each
 * test puts nodes on the harness's stage and asks them directly, with coordinates chosen just
 * inside or outside an edge. The input's choice of a tap target is checked too, as it follows
 * other rules.
 */
#include <gtest/gtest.h>

#include "fixtures.hpp"

using namespace rt;

namespace {

struct Hits : ::testing::Test, fixtures::Fixture {};

TEST_F(Hits, ShapeVersusBoundingBoxOnARing) {
    auto ring = h.stage()->addChild(Clip::make("t_ring"));
    ring->setPosition(500, 300);
    struct Row {
        double x, y;
        bool shape, box;
    };
    // The ring's box runs from 450 to 550 and 250 to 350. The corner point is 45 off on both axes,
    // about 64 from the centre, so past the radius of 50.
    for (const Row& r : std::vector<Row>{{500, 300, false, true},    // the hole
                                         {540, 300, true, true},     // the band
                                         {545, 345, false, true},    // corner of the box
                                         {600, 300, false, false}})  // outside
    {
        EXPECT_EQ(ring->hitTestPoint(r.x, r.y, true), r.shape) << r.x << "," << r.y;
        EXPECT_EQ(ring->hitTestPoint(r.x, r.y, false), r.box) << r.x << "," << r.y;
    }
}

TEST_F(Hits, HiddenAndTransparentZonesAreStillHitByShape) {
    auto zone = make<Shape>();
    zone->graphics().beginFill(0, 0);
    zone->graphics().drawCircle(0, 0, 20);
    auto holder = h.stage()->addChild(make<Node>());
    holder->setPosition(200, 200);
    holder->setScale(2);
    holder->addChild(zone);
    holder->setVisible(false);
    EXPECT_TRUE(zone->hitTestPoint(230, 200, true));  // radius 40 on stage
    EXPECT_FALSE(zone->hitTestPoint(250, 200, true));
    // ... but invisible nodes never take taps.
    EXPECT_EQ(h.runtime().input().targetAt(230, 200).get(), h.stage().get());
}

TEST_F(Hits, BoundingBoxesOfTwoNodes) {
    auto a = h.stage()->addChild(Clip::make("t_ring"));
    auto b = h.stage()->addChild(Clip::make("t_ring"));
    a->setPosition(100, 100);
    b->setPosition(199, 100);
    EXPECT_TRUE(a->hitTestObject(b));
    b->setPosition(201, 100);
    EXPECT_FALSE(a->hitTestObject(b));
    b->setScale(0.1);
    // At a tenth of its size b spans 150 to 160, so it just touches a's right edge at 150, and
    // that counts as a hit.
    b->setX(155);
    EXPECT_TRUE(a->hitTestObject(b));
}

}  // namespace
