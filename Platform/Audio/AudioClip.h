#pragma once
// Sound assets. A clip keeps its encoded bytes as read from the file, plus what its header says:
// channels, sample rate and length. The loaders read only headers (WAV: the RIFF chunks; OGG: the
// Vorbis identification header and the last page's granule position), so loading never decodes;
// the audio back-end decodes when it first plays a clip.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Platform/Core/Resource.h"

namespace Platform {

enum class AudioFormat { Wav, Ogg };

class AudioClip : public Asset {
public:
    /// A clip of `sampleFrames` frames at `frequency` Hz; `bytes` is the encoded file.
    AudioClip(std::string name, AudioFormat format, std::string bytes, int channels, int frequency, int64_t sampleFrames);

    AudioFormat format() const { return m_Format; }
    /// The file's bytes, still encoded.
    const std::string& bytes() const { return m_Bytes; }
    /// Seconds of sound at pitch 1.
    float length() const { return m_Length; }
    int channels() const { return m_Channels; }
    /// Sample frames per second.
    int frequency() const { return m_Frequency; }
    /// Sample frames in the whole clip.
    int64_t samples() const { return m_Samples; }

private:
    AudioFormat m_Format;
    std::string m_Bytes;
    int m_Channels;
    int m_Frequency;
    int64_t m_Samples;
    float m_Length;
};

/// Little-endian fixed-width reads, as RIFF and Ogg headers store their numbers.
inline uint16_t ReadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

/// What an Ogg Vorbis stream's pages say about the sound.
struct OggVorbisInfo {
    int channels = 0;
    int frequency = 0;
    /// Sample frames: the last granule position of the stream.
    int64_t frames = 0;
};
/// Checks every page of an Ogg Vorbis stream (structure and checksum) and reads its
/// identification header; false with `error` naming the page or header that is bad.
bool ReadOggVorbisInfo(std::span<const uint8_t> bytes, OggVorbisInfo& out, std::string& error);

/// Builds a clip from a WAV file's bytes; null with `error` saying what is wrong with the header.
std::shared_ptr<AudioClip> LoadWavClip(const std::string& assetName, std::string bytes, std::string& error);
/// Builds a clip from an Ogg Vorbis file's bytes; null with `error` saying which page or header is bad.
std::shared_ptr<AudioClip> LoadOggClip(const std::string& assetName, std::string bytes, std::string& error);

/// Registers the clip loaders for the "wav" and "ogg" extensions.
void RegisterAudioLoaders(ResourceManager& resources);

/// The checksum of an Ogg page (CRC-32, polynomial 0x04C11DB7, no reflection, initial value and
/// final xor 0), computed over the page with its checksum field set to zero.
uint32_t OggCrc32(std::span<const uint8_t> bytes);

}  // namespace Platform
