// zolvex-thumbnails: the garage's thumbnails rendered from the car templates, each car alone on
// a transparent background, one picture per car and per accessory set.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Scene/Texture.h"

#include "RunZolvex.h"
#include "TempDir.h"

namespace {

// Pixels with partial alpha, such as smoothed edges, count as neither opaque nor clear, so the two
// need not add up to the picture's area.
struct Cover {
    int opaque = 0;
    int clear = 0;
    bool cornersClear = true;
};

Cover Measure(const Platform::Texture2D& picture) {
    Cover cover;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Alpha is the lowest byte of the packed pixel.
            uint32_t alpha = picture.GetPixel(x, y) & 0xffu;
            cover.opaque += alpha == 255;
            cover.clear += alpha == 0;
        }
    int w = picture.width() - 1, h = picture.height() - 1;
    for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}}) cover.cornersClear &= (picture.GetPixel(x, y) & 0xffu) == 0;
    return cover;
}

}  // namespace

TEST(Thumbnails, EveryCarAndAccessorySetIsDrawnAloneOnATransparentBackground) {
    TempDir dir;
    ZolvexRun run = RunProgram(ZOLVEX_THUMBNAILS_BINARY, (dir.Path() / "out").string());
    // Checked before the status, so that a machine without a GL context skips the test instead of
    // failing it.
    if (run.output.find("no GL context") != std::string::npos) GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    // Keyed by the raw pixel bytes: two identical pictures collapse into one entry, and the size
    // checks at the end then come up short.
    std::set<std::vector<uint8_t>> cars, sets;
    std::vector<std::string> names;
    for (int i = 1; i <= 7; ++i) names.push_back("Car0" + std::to_string(i) + ".png");
    // The zero is padded by hand: 9 gives Accessory09.png, 10 gives Accessory10.png.
    for (int i = 1; i <= 10; ++i) names.push_back((i < 10 ? "Accessory0" : "Accessory") + std::to_string(i) + ".png");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string error;
        auto picture = Platform::LoadPngTexture(name, ReadFileBytes((dir.Path() / "out" / name).string()), error);
        ASSERT_TRUE(picture) << error;
        Cover cover = Measure(*picture);
        int area = picture->width() * picture->height();
        EXPECT_TRUE(cover.cornersClear);
        // Both bounds are strict, on integer division: a 100 by 100 picture needs at least 1667
        // opaque and 2501 clear pixels.
        EXPECT_GT(cover.opaque, area / 6) << "the car fills a good part of its picture";
        EXPECT_GT(cover.clear, area / 4) << "and the background is transparent";
        (name[0] == 'C' ? cars : sets).insert(picture->pixels());
    }
    EXPECT_EQ(cars.size(), 7u) << "each car looks different";
    EXPECT_EQ(sets.size(), 10u) << "and so does each accessory set";
}

TEST(Thumbnails, ABadCommandLineOrFolderIsRefusedByName) {
    ZolvexRun none = RunProgram(ZOLVEX_THUMBNAILS_BINARY, "");
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.output.find("usage: zolvex-thumbnails"), std::string::npos) << none.output;
    TempDir dir;
    // A regular file where the output's parent folder should be makes the path impossible to
    // create, whatever the user's permissions. That failure exits with 1, while a missing argument
    // exits with 2.
    WriteFileBytes((dir.Path() / "file").string(), "x");
    ZolvexRun blocked = RunProgram(ZOLVEX_THUMBNAILS_BINARY, (dir.Path() / "file" / "out").string());
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.output.find("file/out"), std::string::npos) << blocked.output;
}
