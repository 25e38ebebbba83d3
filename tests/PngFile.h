#pragma once
// Encodes small RGBA pictures as PNG bytes for tests that need picture files.

#include <cstdint>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

/// A `width` × `height` PNG whose pixel (x, y) is `pixel(x, y)` as 0xRRGGBBAA.
template <class PixelFn>
std::string EncodePng(int width, int height, PixelFn pixel) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t v = pixel(x, y);
            for (int shift : {24, 16, 8, 0}) rgba.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

/// A plain PNG of one colour.
inline std::string EncodePng(int width, int height) {
    return EncodePng(width, height, [](int, int) { return 0x336699ffu; });
}
