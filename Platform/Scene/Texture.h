#pragma once
// Picture assets (".png"): the decoded pixels, four bytes per pixel (red, green, blue, alpha),
// rows from the top of the picture down.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Resource.h"

namespace Platform {

class Texture2D : public Asset {
public:
    /// A `width` × `height` picture; `pixels` holds width × height × 4 bytes.
    Texture2D(std::string name, int width, int height, std::vector<uint8_t> pixels);

    /// Width in pixels.
    int width() const { return m_Width; }
    /// Height in pixels.
    int height() const { return m_Height; }
    /// RGBA bytes, row after row from the top.
    const std::vector<uint8_t>& pixels() const { return m_Pixels; }
    /// The RGBA value of one pixel (x from the left, y from the top); 0 outside the picture.
    uint32_t GetPixel(int x, int y) const;

private:
    int m_Width;
    int m_Height;
    std::vector<uint8_t> m_Pixels;
};

/// Decodes a PNG file's bytes; null with `error` saying why the bytes are not a usable PNG.
std::shared_ptr<Texture2D> LoadPngTexture(const std::string& assetName, const std::string& bytes, std::string& error);

/// Registers the picture loader for the "png" extension.
void RegisterTextureLoader(ResourceManager& resources);

}  // namespace Platform
