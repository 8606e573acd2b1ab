/*
 * Pins down when two areas overlap, when an area holds a point and which shapes are refused. A
 * table of shape pairs feeds one parameterised test that asks for the answer in both argument
 * orders; the point and validation checks are plain lists of expectations. Touching counts as
 * contact, and a shape without positive size touches nothing. Validation is a separate question: a
 * negative radius passes it and still overlaps nothing.
 */
#include "engine/physics/shape_overlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "support/area_shapes.h"

namespace tw {
namespace {

using testing::Box;
using testing::Circle;

// One row of the table. The name becomes the suffix of the generated test's name, so it must be
// unique and hold only letters, digits and underscores.
struct OverlapCase {
  const char* name;
  AreaShape a;
  AreaShape b;
  bool overlap;
};

class ShapeOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(ShapeOverlapTest, AgreesBothWaysRound) {
  const OverlapCase& c = GetParam();
  EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap);
  EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap);
}

// Several rows straddle a boundary. The box corner at (0.5, 0.5) is 0.57 from a circle centred at
// (0.9, 0.9), beyond its radius of 0.5, but 0.42 from one at (0.8, 0.8). The diamond at (1.2, 1.2)
// starts at 1.2 - 0.71 = 0.49 on each axis, yet the square's corner is 0.99 from its centre along
// the diagonal, where it reaches only 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeOverlapTest,
    ::testing::Values(
        OverlapCase{"circles_apart", Circle(0, 0, 0.5f), Circle(1.01f, 0, 0.5f), false},
        OverlapCase{"circles_touching", Circle(0, 0, 0.5f), Circle(1, 0, 0.5f), true},
        OverlapCase{"circle_inside_circle", Circle(0, 0, 3), Circle(0.5f, 0.5f, 0.25f), true},
        OverlapCase{"circle_touching_box_edge", Circle(1, 0, 0.5f), Box(0, 0, 0.5f, 0.5f), true},
        OverlapCase{"circle_near_box_corner", Circle(0.9f, 0.9f, 0.5f), Box(0, 0, 0.5f, 0.5f), false},
        OverlapCase{"circle_over_box_corner", Circle(0.8f, 0.8f, 0.5f), Box(0, 0, 0.5f, 0.5f), true},
        OverlapCase{"circle_inside_box", Circle(0, 0, 0.1f), Box(0, 0, 2, 2), true},
        // Its bounds overlap the circle's; only the turned outline tells them apart.
        OverlapCase{"circle_missed_by_turned_beam", Circle(1.8f, 0, 0.3f), Box(0, 0, 2, 0.25f, 45), false},
        OverlapCase{"circle_hit_by_straight_beam", Circle(1.8f, 0, 0.3f), Box(0, 0, 2, 0.25f), true},
        OverlapCase{"circle_hit_by_beam_turned_onto_it", Circle(0, 1.8f, 0.3f), Box(0, 0, 2, 0.25f, 90), true},
        OverlapCase{"boxes_touching_edges", Box(0, 0, 0.5f, 0.5f), Box(1, 0, 0.5f, 0.5f), true},
        OverlapCase{"boxes_touching_corners", Box(0, 0, 0.5f, 0.5f), Box(1, 1, 0.5f, 0.5f), true},
        OverlapCase{"boxes_apart", Box(0, 0, 0.5f, 0.5f), Box(1.01f, 0, 0.5f, 0.5f), false},
        OverlapCase{"quarter_turned_boxes_still_touch", Box(0, 0, 0.25f, 0.5f, 90), Box(1, 0, 0.5f, 0.5f, -270), true},
        // The diamond's bounds reach the square's corner; its own edge axis separates them.
        OverlapCase{"diamond_beside_square_corner", Box(0, 0, 0.5f, 0.5f), Box(1.2f, 1.2f, 0.5f, 0.5f, 45), false},
        OverlapCase{"diamond_point_into_square", Box(0, 0, 0.5f, 0.5f), Box(1.1f, 0, 0.5f, 0.5f, 45), true},
        OverlapCase{"crossed_beams", Box(0, 0, 3, 0.1f, 30), Box(0, 0, 3, 0.1f, 120), true},
        OverlapCase{"zero_radius_on_top", Circle(0, 0, 0), Circle(0, 0, 1), false},
        OverlapCase{"negative_radius", Circle(0, 0, -1), Box(0, 0, 1, 1), false},
        OverlapCase{"flat_box", Box(0, 0, 1, 0), Box(0, 0, 1, 1), false},
        OverlapCase{"inside_out_box", Box(0, 0, -1, 1), Circle(0, 0, 1), false}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

TEST(ShapeContainsPointTest, CountsTheBoundaryAndFollowsRotation) {
  EXPECT_TRUE(ShapeContainsPoint(Circle(1, 1, 1), {1, 1}));
  EXPECT_TRUE(ShapeContainsPoint(Circle(1, 1, 1), {2, 1}));
  // Inside the circle's bounding square, but 1.13 from the centre against a radius of 1.
  EXPECT_FALSE(ShapeContainsPoint(Circle(1, 1, 1), {1.8f, 1.8f}));
  EXPECT_TRUE(ShapeContainsPoint(Box(0, 0, 2, 0.5f), {2, 0.5f}));
  EXPECT_FALSE(ShapeContainsPoint(Box(0, 0, 2, 0.5f), {2.01f, 0}));
  EXPECT_TRUE(ShapeContainsPoint(Box(0, 0, 2, 0.5f, 90), {0.5f, 2}));
  EXPECT_FALSE(ShapeContainsPoint(Box(0, 0, 2, 0.5f, 90), {1.5f, 0}));
  // The point is 1.06 from the turned long axis, beyond the half height of 0.5.
  EXPECT_FALSE(ShapeContainsPoint(Box(0, 0, 2, 0.5f, 45), {1.5f, 0}));
  EXPECT_TRUE(ShapeContainsPoint(Box(0, 0, 2, 0.5f, 45), {1, 1}));
  // Distance and radius are both 0 here, so comparing them alone would say yes; size has to be
  // checked as well.
  EXPECT_FALSE(ShapeContainsPoint(Circle(0, 0, 0), {0, 0}));
  EXPECT_FALSE(ShapeContainsPoint(Box(0, 0, 0, 1), {0, 0}));
}

TEST(ValidateAreaShapeTest, RejectsNonFiniteFieldsTheKindUses) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  AreaShape badCenter = Circle(nan, 0, 1);
  AreaShape badRadius = Circle(0, 0, inf);
  AreaShape badExtent = Box(0, 0, 1, nan);
  AreaShape badTurn = Box(0, 0, 1, 1, inf);
  AreaShape badKind = Circle(0, 0, 1);
  // Matches no named kind, so validation has to refuse it rather than fall through to one kind's
  // fields.
  badKind.kind = static_cast<AreaShape::Kind>(7);
  for (const AreaShape& shape : {badCenter, badRadius, badExtent, badTurn, badKind}) {
    try {
      ValidateAreaShape(shape, "here");
      ADD_FAILURE() << "accepted a bad shape";
    } catch (const std::invalid_argument& e) {
      const std::string what = e.what();
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // caller's label leads the message.
      EXPECT_EQ(what.rfind("here: ", 0), 0u) << what;
      EXPECT_NE(what.find("expected"), std::string::npos) << what;
    }
  }
  // A box does not use the radius; a circle does not use the extents or the turn.
  AreaShape box = Box(0, 0, 1, 1);
  box.radius = nan;
  AreaShape circle = Circle(0, 0, 1);
  circle.halfExtents = {nan, nan};
  circle.rotationDegrees = inf;
  EXPECT_NO_THROW(ValidateAreaShape(box, "here"));
  EXPECT_NO_THROW(ValidateAreaShape(circle, "here"));
  EXPECT_NO_THROW(ValidateAreaShape(Circle(0, 0, -1), "here"));
}

}  // namespace
}  // namespace tw
