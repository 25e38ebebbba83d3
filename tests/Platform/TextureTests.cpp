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
// Members are built in the order they are declared, so the folder and the clock exist before the
// resource manager is constructed from them. Destruction runs the other way and drops the manager
// first. Keep `resources` last.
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
    // Pixels are packed as 0xRRGGBBAA. Red grows with x, blue with y, green stays 0 and alpha is
    // 0x80, so a swapped axis or channel changes the values read below.
    f.Write("grad.png",
            EncodePng(3, 2, [](int x, int y) { return (uint32_t(x * 100) << 24) | (uint32_t(y * 200) << 8) | 0x80u; }));
    std::string error;
    // The cast gives null both when loading fails and when the asset is not a Texture2D, so one
    // assertion covers both.
    auto texture = std::dynamic_pointer_cast<Texture2D>(f.resources.LoadAssetNow("Assets/Image/grad.png", &error));
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->pixels().size(), 3u * 2u * 4u);
    EXPECT_EQ(texture->GetPixel(0, 0), 0x00000080u);
    // At x = 2, y = 1 red is 2 * 100 = 200 = 0xc8 and blue is 1 * 200 = 0xc8. Row 1 is the second
    // row from the top.
    EXPECT_EQ(texture->GetPixel(2, 1), 0xc800c880u);
    EXPECT_EQ(texture->GetPixel(3, 0), 0u);  // outside
}

TEST(Texture, BadPngFailsNamingTheFile) {
    struct Case {
        const char* file;
        std::string bytes;
    };
    // Half of a valid file still begins with the PNG signature, so a check of the opening bytes
    // alone would accept it.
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

// Pictures past 16384 pixels a side or 64 MiB of decoded pixels are refused before decoding:
// a valid file that is too wide, and headers claiming more than their data holds.
TEST(Texture, PngPastTheSizeBoundsIsRefusedNamingTheBound) {
    // The header's size fields rewritten, with the header's checksum made to match.
    auto withSize = [](std::string png, uint32_t width, uint32_t height) {
        // Width sits at byte 16 and height at byte 20, after the 8-byte signature and the chunk's
        // length and type. Both are stored high byte first: 4097 becomes 00 00 10 01.
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
            png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
        }
        // The checksum covers the 4 type bytes and 13 header bytes, 17 in all from offset 12, and
        // is stored at 29. It has to be computed after the sizes are rewritten.
        const uint32_t crc = stbiw__crc32(reinterpret_cast<unsigned char*>(png.data() + 12), 17);
        for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
        return png;
    };
    const std::string small = EncodePng(4, 4);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cases separate the two bounds. 16385 x 1 is small in memory but too wide, while 4097 x
    // 4096 x 4 = 67,125,248 bytes passes 64 MiB (67,108,864) with both sides allowed.
    const Case cases[] = {
        {"16385 a side", EncodePng(16385, 1)},
        {"4097 x 4096: past 64 MiB of pixels", withSize(small, 4097, 4096)},
        {"16384 x 16384", withSize(small, 16384, 16384)},
        {"2^31 a side", withSize(small, 0x7fffffffu, 1)},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(LoadPngTexture("big.png", c.bytes, error), nullptr) << c.what;
        EXPECT_NE(error.find("larger than 16384 a side or 64 MiB of pixels"), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // A side of exactly 16384 is still accepted, so the bound is inclusive.
    EXPECT_NE(LoadPngTexture("edge.png", EncodePng(16384, 1), error), nullptr) << error;
}

// An empty image-data chunk is legal and adds nothing: the picture decodes as without it (the
// decoder is never handed an empty chunk before its buffer exists).
TEST(Texture, AnEmptyImageDataChunkDecodesAsWithoutIt) {
    const std::string png = EncodePng(3, 2, [](int x, int y) { return uint32_t(x * 80 + y * 20) << 8 | 0xffu; });
    // The search finds the chunk's type; its 4-byte length comes just before, and the new chunk
    // must go in front of that.
    const size_t firstData = png.find("IDAT") - 4;
    // The explicit length of 8 is required: the literal starts with zero bytes, and without it the
    // string would end up empty.
    std::string emptyChunk("\0\0\0\0IDAT", 8);
    const uint32_t crc = stbiw__crc32(reinterpret_cast<unsigned char*>(emptyChunk.data() + 4), 4);
    for (int i = 0; i < 4; ++i) emptyChunk += static_cast<char>(crc >> (24 - 8 * i));
    const std::string withEmpty = png.substr(0, firstData) + emptyChunk + png.substr(firstData);

    std::string error;
    auto plain = LoadPngTexture("plain.png", png, error);
    auto texture = LoadPngTexture("empty-chunk.png", withEmpty, error);
    ASSERT_TRUE(plain && texture) << error;
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->pixels(), plain->pixels());
}
