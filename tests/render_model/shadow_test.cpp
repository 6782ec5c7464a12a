#include <gtest/gtest.h>

#include "platform/renderers.h"
#include "render_model/scene_fixture.h"

namespace sawline {
namespace {

using testing::SceneFixture;

TEST(BlobShadow, LiesUnderItsObjectOnTheGroundItFollowsOrFadesAboveFlatGround) {
    BlobShadow riding;  // a saw in flight, 1.2 above the road wherever the road is
    riding.size = 0.6f;
    riding.opacity = 0.3f;
    riding.followsObject = true;
    riding.offset = 1.2f;
    BlobShadow::Spot s = riding.spotAt({2, 3.2f, 40});
    EXPECT_EQ(s.center, Vec3(2, 2, 40));
    EXPECT_FLOAT_EQ(s.size, 0.6f);
    EXPECT_FLOAT_EQ(s.opacity, 0.3f);

    BlobShadow falling;  // a knocked-off cube over ground at height 0
    falling.size = 1.0f;
    falling.opacity = 0.4f;
    falling.fadeHeight = 4.0f;
    struct Case {
        float height;
        float size, opacity;
    } cases[] = {
        {0.0f, 1.0f, 0.4f},    // resting on the ground
        {2.0f, 0.775f, 0.1f},  // halfway up: narrower, much fainter
        {4.5f, 0.0f, 0.0f},    // beyond the fade
        {-1.0f, 0.0f, 0.0f},   // fallen below the ground
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        BlobShadow::Spot spot = falling.spotAt({1, c.height, 5});
        EXPECT_NEAR(spot.opacity, c.opacity, 1e-5f);
        if (c.opacity > 0.0f) {
            EXPECT_EQ(spot.center, Vec3(1, 0, 5));
            EXPECT_NEAR(spot.size, c.size, 1e-5f);
        }
    }
}

TEST(BlobShadow, BadValuesAreRejected) {
    SceneFixture f;
    for (const char* bad : {R"("size": 0)", R"("opacity": 1.5)", R"("fadeHeight": 0)"}) {
        std::string error = f.loadError(std::string(R"({"objects": [{"name": "A", "components": [
            {"type": "BlobShadow", )") + bad +
                                        "}]}]}");
        std::string field(bad + 1, std::string_view(bad + 1).find('"'));
        EXPECT_NE(error.find(field), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sawline
