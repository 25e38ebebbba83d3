#pragma once
// Turns a clip's encoded bytes into interleaved 16-bit PCM, the form a sound back-end plays.
// Ogg Vorbis streams decode in full; WAV files may hold 8-bit unsigned, 16-, 24- or 32-bit
// signed integer or 32-bit float samples (plain or "extensible" format chunks), all converted
// to 16 bits. Channels and rate stay as the file has them.
//
// Decoding trusts nothing the clip's header parse said: a clip built by hand from bad bytes
// fails with an error instead of reading past its data.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

class AudioClip;

/// Decoded sound: `samples` holds frames() * channels interleaved values.
struct DecodedAudio {
    int channels = 0;
    int frequency = 0;
    std::vector<int16_t> samples;

    /// Sample frames held.
    int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

/// Decodes `clip` into `out`; on bad or truncated data returns false with `error` naming the
/// clip and what is wrong (`out` is then empty).
bool DecodeAudioClip(const AudioClip& clip, DecodedAudio& out, std::string& error);

}  // namespace Platform
