#include "Platform/Scene/Texture.h"

#include <cstring>
#include <limits>
#include <optional>
#include <string>

// The decoder's functions stay private to this file, so nothing else that links the stb
// library can clash with them.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// The decoder refuses sides past this before it allocates anything for the picture.
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace Platform {

namespace {
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Bounds on what a picture may decode to: no texture the game draws comes near them, and a
// damaged header claiming more would have the decoder allocate gigabytes.
constexpr int kMaxSide = 16384;
constexpr size_t kMaxPixelBytes = size_t{64} << 20;

uint32_t BigEndian32(const char* q) {
    const auto* u = reinterpret_cast<const uint8_t*>(q);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3];
}

// The file without its empty image-data chunks, which add nothing to the picture; none when it
// has none. The decoder copies every data chunk into its buffer, and for an empty one before any
// data it copies into a buffer it has not made yet. The walk stops at the first chunk that runs
// past the file's end, leaving the rest for the decoder to refuse.
std::optional<std::string> WithoutEmptyDataChunks(const std::string& bytes) {
    std::string out;
    size_t copied = 0;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint64_t length = BigEndian32(bytes.data() + at);
        if (length > bytes.size() - at - 12) break;
        if (length == 0 && std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) {
            out.append(bytes, copied, at - copied);
            copied = at + 12;
        }
        at += 12 + length;
    }
    if (copied == 0) return std::nullopt;
    out.append(bytes, copied, std::string::npos);
    return out;
}
}  // namespace

Texture2D::Texture2D(std::string name, int width, int height, std::vector<uint8_t> pixels)
    : Asset(std::move(name)), m_Width(width), m_Height(height), m_Pixels(std::move(pixels)) {}

uint32_t Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return 0;
    const uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * m_Width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

std::shared_ptr<Texture2D> LoadPngTexture(const std::string& assetName, const std::string& file, std::string& error) {
    const std::optional<std::string> stripped = WithoutEmptyDataChunks(file);
    const std::string& bytes = stripped ? *stripped : file;
    if (bytes.size() < sizeof(kPngSignature) || std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) != 0) {
        error = "not a PNG file (bad signature)";
        return nullptr;
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "PNG file too large";
        return nullptr;
    }
    // The size as the header gives it, checked before the decoder sees the file.
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
        auto be32 = [](const uint8_t* q) {
            return (uint32_t(q[0]) << 24) | (uint32_t(q[1]) << 16) | (uint32_t(q[2]) << 8) | q[3];
        };
        const uint64_t claimedWidth = be32(p + 16), claimedHeight = be32(p + 20);
        if (claimedWidth > kMaxSide || claimedHeight > kMaxSide || claimedWidth * claimedHeight * 4 > kMaxPixelBytes) {
            error = "PNG of " + std::to_string(claimedWidth) + " x " + std::to_string(claimedHeight) + " pixels is larger than " +
                    std::to_string(kMaxSide) + " a side or " + std::to_string(kMaxPixelBytes >> 20) + " MiB of pixels";
            return nullptr;
        }
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width, &height,
                               &channels) ||
        width <= 0 || height <= 0 || static_cast<size_t>(width) * static_cast<size_t>(height) * 4 > kMaxPixelBytes) {
        const char* reason = stbi_failure_reason();
        error = std::string("damaged PNG (") + (reason ? reason : "unknown") + ")";
        return nullptr;
    }
    const int headerWidth = width, headerHeight = height;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                                          &height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = std::string("damaged PNG (") + (reason ? reason : "unknown") + ")";
        return nullptr;
    }
    if (width != headerWidth || height != headerHeight) {
        stbi_image_free(data);
        error = "damaged PNG (decoded size differs from the header's)";
        return nullptr;
    }
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(width) * height * 4);
    stbi_image_free(data);
    return std::make_shared<Texture2D>(assetName, width, height, std::move(pixels));
}

void RegisterTextureLoader(ResourceManager& resources) {
    resources.RegisterLoader("png", [](const std::string& name, std::string bytes, std::string& error) -> std::shared_ptr<Asset> {
        return LoadPngTexture(name, bytes, error);
    });
}

}  // namespace Platform
