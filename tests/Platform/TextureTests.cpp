// Picture assets: PNG decoding through the resource manager.

#include <filesystem>

#include <gtest/gtest.h>

#include "Platform/Core/Resource.h"
#include "Platform/Core/Time.h"
#include "Platform/Scene/Texture.h"

#include "PngFile.h"
#include "TempDir.h"

using namespace Platform;

namespace {
struct PictureFolder {
    PictureFolder() : resources(dir.Path().string(), ResourceMode::Editor, time) {
        RegisterTextureLoader(resources);
        std::filesystem::create_directories(dir.Path() / "Assets/Image");
    }
    void Write(const std::string& name, const std::string& bytes) { WriteFileBytes(dir.File("Assets/Image/" + name), bytes); }
    TempDir dir;
    Time time;
    ResourceManager resources;
};
}  // namespace

TEST(Texture, PngDecodesToSizeAndPixelsFromTheTop) {
    PictureFolder f;
    f.Write("grad.png",
            EncodePng(3, 2, [](int x, int y) { return (uint32_t(x * 100) << 24) | (uint32_t(y * 200) << 8) | 0x80u; }));
    std::string error;
    auto texture = std::dynamic_pointer_cast<Texture2D>(f.resources.LoadAssetNow("Assets/Image/grad.png", &error));
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->pixels().size(), 3u * 2u * 4u);
    EXPECT_EQ(texture->GetPixel(0, 0), 0x00000080u);
    EXPECT_EQ(texture->GetPixel(2, 1), 0xc800c880u);
    EXPECT_EQ(texture->GetPixel(3, 0), 0u);  // outside
}

TEST(Texture, BadPngFailsNamingTheFile) {
    struct Case {
        const char* file;
        std::string bytes;
    };
    std::string png = EncodePng(4, 4);
    const Case cases[] = {
        {"text.png", "not a picture at all"},
        {"empty.png", ""},
        {"cut.png", png.substr(0, png.size() / 2)},
    };
    PictureFolder f;
    for (const Case& c : cases) {
        f.Write(c.file, c.bytes);
        std::string error;
        EXPECT_EQ(f.resources.LoadAssetNow(std::string("Assets/Image/") + c.file, &error), nullptr) << c.file;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find("PNG"), std::string::npos) << error;
    }
}
