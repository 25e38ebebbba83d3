// PNG loading: any bytes give a picture within the size bounds or an error.
#include <cassert>

#include "Platform/Scene/Texture.h"

#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto texture = Platform::LoadPngTexture("fuzz.png", Fuzz::Text(data, size), error);
    if (texture) {
        assert(texture->pixels().size() == static_cast<size_t>(texture->width()) * texture->height() * 4);
        texture->GetPixel(texture->width() - 1, texture->height() - 1);
    } else {
        assert(!error.empty());
    }
    return 0;
}
