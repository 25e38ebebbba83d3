#pragma once
// GL textures made from picture assets, by asset name. A picture is read and uploaded the first
// time it is asked for; a missing or broken one is logged once, naming it, and answers the plain
// white texture, so the widget or mesh still shows in its colour.

#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

namespace Platform {

class ResourceManager;
class Texture2D;

class TextureCache {
public:
    struct Entry {
        GLuint id = 0;
        int width = 1;
        int height = 1;
        /// True for the white stand-in of a picture that could not be read.
        bool fallback = false;
    };

    explicit TextureCache(ResourceManager& resources);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture of a picture asset (an empty name answers the white texture).
    const Entry& Get(const std::string& assetName);
    /// A 1×1 white texture.
    const Entry& White() const { return m_White; }
    /// Uploads RGBA rows from the top as a texture with linear filtering, with mipmaps unless
    /// `mipmaps` is false (texts, drawn at the size they were rasterised for); 0 on failure.
    static GLuint Upload(int width, int height, const unsigned char* rgba, bool mipmaps = true);
    /// Forgets every texture but the white one (their pictures are read again when next asked for).
    void Clear();

private:
    ResourceManager& m_Resources;
    Entry m_White;
    std::unordered_map<std::string, Entry> m_Entries;
};

}  // namespace Platform
