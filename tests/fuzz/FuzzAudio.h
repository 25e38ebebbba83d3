#pragma once
// The audio readers on one file: the header reader first, then the decoder on the bytes as they
// are, whatever the header reader said, since the decoder must not trust it.
#include <cassert>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioDecode.h"

#include "tests/fuzz/FuzzInput.h"

namespace Fuzz {

inline void ReadAudio(Platform::AudioFormat format, const uint8_t* data, size_t size) {
    const bool wav = format == Platform::AudioFormat::Wav;
    const std::string bytes = Text(data, size);
    std::string error;
    const auto loaded = wav ? Platform::LoadWavClip("fuzz.wav", bytes, error) : Platform::LoadOggClip("fuzz.ogg", bytes, error);
    assert(loaded || !error.empty());
    const Platform::AudioClip clip("fuzz", format, bytes, 2, 44100, 0);
    Platform::DecodedAudio decoded;
    if (Platform::DecodeAudioClip(clip, decoded, error)) {
        assert(decoded.channels > 0 && decoded.frequency > 0);
        assert(decoded.samples.size() % decoded.channels == 0);
    } else {
        assert(decoded.samples.empty() && !error.empty());
    }
}

}  // namespace Fuzz
