/*
 * Maps picture names to GL textures, loading and uploading on the first Get and answering from the
 * map afterwards. Entries that failed share the white texture's id, so Clear skips them and only
 * the destructor deletes that texture. GL calls run from construction to destruction, so a context
 * must be current for both.
 */
#include "Platform/Render/TextureCache.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Resource.h"
#include "Platform/Scene/Texture.h"

namespace Platform {

TextureCache::TextureCache(ResourceManager& resources) : m_Resources(resources) {
    const unsigned char white[4] = {255, 255, 255, 255};
    m_White.id = Upload(1, 1, white);
}

TextureCache::~TextureCache() {
    Clear();
    if (m_White.id) glDeleteTextures(1, &m_White.id);
}

GLuint TextureCache::Upload(int width, int height, const unsigned char* rgba, bool mipmaps) {
    if (width <= 0 || height <= 0 || !rgba) return 0;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // Without mipmaps the minifying filter must not ask for them, or the texture would be
    // incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

const TextureCache::Entry& TextureCache::Get(const std::string& assetName) {
    if (assetName.empty()) return m_White;
    auto found = m_Entries.find(assetName);
    if (found != m_Entries.end()) return found->second;

    Entry entry = m_White;
    entry.fallback = true;
    std::string error;
    auto asset = m_Resources.LoadAssetNow(assetName, &error);
    auto picture = std::dynamic_pointer_cast<Texture2D>(asset);
    if (!picture) {
        if (asset && error.empty()) error = "it is not a picture";
        Log::Warn("picture '" + assetName + "' cannot be shown (" + error + "); drawing it plain white");
    } else if (GLuint id = Upload(picture->width(), picture->height(), picture->pixels().data())) {
        entry = {id, picture->width(), picture->height(), false};
    }
    // Failures are stored too, so a bad picture is not retried until Clear. The reference stays
    // valid until then, even as the map grows.
    return m_Entries.emplace(assetName, entry).first->second;
}

void TextureCache::Clear() {
    for (auto& [name, entry] : m_Entries)
        if (!entry.fallback && entry.id) glDeleteTextures(1, &entry.id);
    m_Entries.clear();
}

}  // namespace Platform
