#pragma once
// Tiny sound files built in memory: PCM WAV files of silence and Ogg Vorbis streams made of real
// Ogg pages (with correct checksums) around a real identification header and filler packets.
// Only the headers are meaningful; nothing here decodes.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Audio/AudioClip.h"

namespace AudioTestFiles {

inline void PutU16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void PutU32(std::string& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
inline void PutU64(std::string& out, uint64_t v) {
    PutU32(out, static_cast<uint32_t>(v));
    PutU32(out, static_cast<uint32_t>(v >> 32));
}

/// A PCM WAV file of `frames` silent frames.
inline std::string Wav(uint32_t frames, uint32_t rate = 8000, uint16_t channels = 1, uint16_t bits = 16) {
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    const uint32_t dataSize = frames * blockAlign;
    std::string out = "RIFF";
    PutU32(out, 36 + dataSize);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, bits);
    out += "data";
    PutU32(out, dataSize);
    out.append(dataSize, '\0');
    return out;
}

/// A WAV file lasting `seconds` at 8000 Hz mono.
inline std::string WavSeconds(float seconds) { return Wav(static_cast<uint32_t>(seconds * 8000.f + 0.5f)); }

/// The 30-byte Vorbis identification header.
inline std::string VorbisIdent(uint8_t channels, uint32_t rate) {
    std::string out = "\x01vorbis";
    PutU32(out, 0);  // version
    out += static_cast<char>(channels);
    PutU32(out, rate);
    PutU32(out, 0);
    PutU32(out, 128000);
    PutU32(out, 0);
    out += static_cast<char>(0xB8);  // block sizes 256 and 2048
    out += static_cast<char>(1);     // framing bit
    return out;
}

/// One Ogg page holding whole packets (each under 255 * 255 bytes), with its checksum.
inline std::string OggPage(uint8_t headerType, uint64_t granule, uint32_t serial, uint32_t sequence,
                           const std::vector<std::string>& packets) {
    std::string lacing, body;
    for (const std::string& packet : packets) {
        size_t left = packet.size();
        while (left >= 255) {
            lacing += static_cast<char>(255);
            left -= 255;
        }
        lacing += static_cast<char>(left);
        body += packet;
    }
    std::string page = "OggS";
    page += '\0';
    page += static_cast<char>(headerType);
    PutU64(page, granule);
    PutU32(page, serial);
    PutU32(page, sequence);
    PutU32(page, 0);
    page += static_cast<char>(lacing.size());
    page += lacing + body;
    const uint32_t crc = Platform::OggCrc32({reinterpret_cast<const uint8_t*>(page.data()), page.size()});
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return page;
}

/// An Ogg Vorbis stream of `samples` frames: the identification page, a header page, an audio page.
inline std::string Ogg(uint64_t samples, uint32_t rate = 44100, uint8_t channels = 2, uint32_t serial = 0x1234) {
    return OggPage(0x02, 0, serial, 0, {VorbisIdent(channels, rate)}) +
           OggPage(0x00, 0, serial, 1, {"\x03vorbis-comments", "\x05vorbis-setup"}) +
           OggPage(0x04, samples, serial, 2, {std::string(40, '\x55')});
}

/// An Ogg Vorbis stream lasting `seconds` at 44100 Hz.
inline std::string OggSeconds(float seconds) { return Ogg(static_cast<uint64_t>(seconds * 44100.f + 0.5f)); }

}  // namespace AudioTestFiles
