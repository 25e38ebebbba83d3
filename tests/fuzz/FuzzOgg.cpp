// The Ogg Vorbis reader and decoder.
#include "tests/fuzz/FuzzAudio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::ReadAudio(Platform::AudioFormat::Ogg, data, size);
    return 0;
}
