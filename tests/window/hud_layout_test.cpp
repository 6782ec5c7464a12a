// The HUD of the bundled scenes on every screen shape the game supports (9:16 to 9:21, and a
// desktop window, which shows a 9:16 picture): laid out by the renderer's own text layout, with
// every panel shown and the longest texts the game writes, each text stays inside its element
// at a readable size and each element stays on the screen.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/window_game.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "render/glyph_atlas.h"
#include "render/text_layout.h"
#include "render/viewport.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using test::TestWorld;

struct Screen {
    const char* name;
    Viewport picture;
};

// The longest texts the game or the HUD writes into a label, by the end of its path.
struct Longest {
    const char* pathEnd;
    const char* text;
    int fontSize;
};
constexpr Longest kLongest[] = {
    {"/MoneyPanel/MoneyText", "1000.0K", 35},
    {"/MoneyPanel/MoneyText", "9,99K", 40},
    {"/Price", "9,99K", 40},
    {"/Price", "MAX", 48},
    {"/Level/Label", "Lv 10", 0},
    {"/Caption/LevelText", "\xE5\x85\xB3\xE5\x8D\xA1 100", 0},  // 关卡 100
    {"/Coins/Amount", "+99999", 0},
    {"/WinPanel/Score", "x10", 0},
};

bool endsWith(const std::string& s, const char* end) {
    std::string e(end);
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

void showAll(Object& o) {
    o.setActive(true);
    for (Object* c : o.children())
        showAll(*c);
}

void collectTexts(Object& o, std::vector<Object*>& out) {
    if (o.get<Text>()) out.push_back(&o);
    for (Object* c : o.children())
        collectTexts(*c, out);
}

TEST(HudLayout, EveryTextFitsItsBoxAndEveryBoxTheScreenOnEverySupportedShape) {
    std::string error;
    auto atlas = GlyphAtlas::load(kDefaultFont, error);
    ASSERT_TRUE(atlas) << error;
    const Screen screens[] = {
        {"9:16", letterbox(720, 1280)},    {"9:19.5", letterbox(720, 1560)},
        {"9:21", letterbox(720, 1680)},    {"9:16 at 1440", letterbox(1440, 2560)},
        {"desktop", letterbox(1280, 720)},
    };
    for (const char* sceneName : {"main", "station_demo", "finale_demo"}) {
        SCOPED_TRACE(sceneName);
        std::ifstream in(test::repositoryContent() / "scenes" / (std::string(sceneName) + ".json"));
        TestWorld world(nlohmann::json::parse(in));
        world.frames(1);
        Object* ui = world.find("/UI");
        ASSERT_NE(ui, nullptr);
        showAll(*ui);
        if (Object* sub = world.find("/UI/Settings/SubPanel"))
            sub->transform().setLocalScale({1.7f, 1.0f, 1.0f});  // open
        std::vector<Object*> labels;
        collectTexts(*ui, labels);
        ASSERT_GT(labels.size(), 20u);

        for (const Screen& screen : screens) {
            SCOPED_TRACE(screen.name);
            const Vec2 size = screen.picture.size();
            world.rt().input().setScreenSize(size);
            world.frames(1);
            for (Object* o : labels) {
                const std::string path = o->path();
                Text& text = *o->get<Text>();
                const RectTransform* rect = o->get<RectTransform>();
                ASSERT_NE(rect, nullptr) << path;
                ScreenRect on = screenRect(*o);
                EXPECT_GE(on.min.x, -0.5f) << path;
                EXPECT_GE(on.min.y, -0.5f) << path;
                EXPECT_LE(on.max.x, size.x + 0.5f) << path;
                EXPECT_LE(on.max.y, size.y + 0.5f) << path;

                std::vector<std::pair<std::string, int>> shown = {{text.text(), text.fontSize()}};
                for (const Longest& l : kLongest) {
                    if (endsWith(path, l.pathEnd))
                        shown.emplace_back(l.text, l.fontSize ? l.fontSize : text.fontSize());
                }
                for (const auto& [words, fontSize] : shown) {
                    TextLayout layout;
                    layoutTextToFit(*atlas, words, static_cast<float>(fontSize), rect->size,
                                    text.alignment, layout);
                    if (layout.inkMin.x > layout.inkMax.x) continue;  // nothing shows
                    EXPECT_GE(layout.inkMin.x, -0.5f) << path << " \"" << words << "\"";
                    EXPECT_GE(layout.inkMin.y, -0.5f) << path << " \"" << words << "\"";
                    EXPECT_LE(layout.inkMax.x, rect->size.x + 0.5f) << path << " \"" << words;
                    EXPECT_LE(layout.inkMax.y, rect->size.y + 0.5f) << path << " \"" << words;
                    // Boxes are made for their texts: none is squeezed to an unreadable size.
                    EXPECT_GE(layout.fontSize, 0.6f * static_cast<float>(fontSize))
                        << path << " \"" << words << "\"";
                }
            }
        }
    }
}

}  // namespace
}  // namespace sawline
