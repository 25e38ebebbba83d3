/*
 * Reads just enough of a WAV or Ogg Vorbis file to learn its channels, sample rate and length, and
 * keeps the file's bytes undecoded in the clip. Loaders are registered by extension; each walks
 * its container, and on a fault fills `error` and returns null. `error` must be empty on entry,
 * because the WAV loader and the Vorbis header parser take any text in it as failure.
 */
#include "Platform/Audio/AudioClip.h"

#include <array>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace Platform {

namespace {

uint64_t ReadLE64(const uint8_t* p) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return static_cast<uint64_t>(ReadLE32(p)) | (static_cast<uint64_t>(ReadLE32(p + 4)) << 32);
}

// The caller must have checked that `tag.size()` bytes are present at `p`.
bool HasTag(const uint8_t* p, std::string_view tag) { return std::memcmp(p, tag.data(), tag.size()) == 0; }

// Only borrows the string, so the view must not be used once the string is moved or changed.
std::span<const uint8_t> AsBytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Entry i is the CRC remainder of byte i, worked from the highest bit down. For i = 1, seven
// shifts bring the bit to the top and the eighth replaces it with the polynomial, so t[1] is
// 0x04C11DB7. Built once, on the first call.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

// What the first packet of a Vorbis stream says about the sound.
struct VorbisIdentification {
    int channels = 0;
    int frequency = 0;
};

bool ParseVorbisIdentification(std::span<const uint8_t> packet, VorbisIdentification& out, std::string& error) {
    // The size test comes first because the tag comparison reads up to byte 6.
    if (packet.size() < 7 || packet[0] != 1 || !HasTag(packet.data() + 1, "vorbis")) {
        error = "not a Vorbis stream (the first packet is no Vorbis identification header)";
        return false;
    }
    if (packet.size() < 30) {
        error = "Vorbis identification header is " + std::to_string(packet.size()) + " bytes, expected 30";
        return false;
    }
    const uint8_t* p = packet.data();
    if (uint32_t version = ReadLE32(p + 7); version != 0) {
        error = "unsupported Vorbis version " + std::to_string(version);
        return false;
    }
    uint32_t rate = ReadLE32(p + 12);
    // One byte holds both block sizes as powers of two: 0xB8 gives 8 for the short block (256
    // samples) and 11 for the long one (2048).
    int blockShort = p[28] & 0x0F;
    int blockLong = p[28] >> 4;
    if (p[11] == 0) {
        error = "Vorbis identification header gives 0 channels";
    } else if (rate == 0 || rate > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
        error = "Vorbis identification header gives a sample rate of " + std::to_string(rate);
    } else if (blockShort < 6 || blockLong > 13 || blockShort > blockLong) {
        error = "Vorbis identification header has bad block sizes";
    } else if ((p[29] & 1) == 0) {
        error = "Vorbis identification header lacks its framing bit";
    }
    // `out` is filled only after all the checks, so a failed parse leaves it untouched.
    if (!error.empty()) return false;
    out.channels = p[11];
    out.frequency = static_cast<int>(rate);
    return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, AudioFormat format, std::string bytes, int channels, int frequency, int64_t sampleFrames)
    : Asset(std::move(name)),
      m_Format(format),
      m_Bytes(std::move(bytes)),
      m_Channels(channels),
      m_Frequency(frequency),
      m_Samples(sampleFrames),
      m_Length(frequency > 0 ? static_cast<float>(static_cast<double>(sampleFrames) / frequency) : 0.f) {}

// Ogg's variant of CRC-32 starts from 0, does not reflect bits and has no final inversion, so a
// common zip-style CRC routine would not match it.
uint32_t OggCrc32(std::span<const uint8_t> bytes) {
    const auto& table = CrcTable();
    uint32_t crc = 0;
    for (uint8_t b : bytes) crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
    return crc;
}

std::shared_ptr<AudioClip> LoadWavClip(const std::string& assetName, std::string bytes, std::string& error) {
    const auto data = AsBytes(bytes);
    const size_t size = data.size();
    if (size < 12 || !HasTag(data.data(), "RIFF") || !HasTag(data.data() + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    bool haveFormat = false, haveData = false;
    uint16_t channels = 0, blockAlign = 0;
    uint32_t rate = 0, dataSize = 0;
    size_t pos = 12;
    // `pos` never exceeds `size` here, so the unsigned subtraction cannot wrap. Fewer than 8 bytes
    // left over cannot hold a chunk header and are ignored.
    while (size - pos >= 8) {
        const uint8_t* chunk = data.data() + pos;
        std::string id(reinterpret_cast<const char*>(chunk), 4);
        uint32_t chunkSize = ReadLE32(chunk + 4);
        size_t body = pos + 8;
        // Compared with the bytes that remain, not added to `body` first, so a huge declared size
        // cannot overflow the test.
        if (chunkSize > size - body) {
            error = "chunk '" + id + "' at byte " + std::to_string(pos) + " runs past the end of the file";
            return nullptr;
        }
        if (id == "fmt ") {
            if (chunkSize < 16) {
                error = "'fmt ' chunk is " + std::to_string(chunkSize) + " bytes, expected at least 16";
                return nullptr;
            }
            // Offsets count from the chunk's 8-byte header, so 10, 12 and 20 are bytes 2, 4 and 12
            // of the format data. The 16-byte minimum above covers them.
            channels = ReadLE16(chunk + 10);
            rate = ReadLE32(chunk + 12);
            blockAlign = ReadLE16(chunk + 20);
            haveFormat = true;
        } else if (id == "data") {
            dataSize = chunkSize;
            haveData = true;
        }
        pos = body + chunkSize + (chunkSize & 1u);  // chunks are padded to an even size
        // A last chunk of odd size may lack its padding byte, which puts `pos` one past the end;
        // without this exit `size - pos` would wrap in the loop test.
        if (pos > size) break;
    }
    if (!haveFormat)
        error = "no 'fmt ' chunk";
    else if (!haveData)
        error = "no 'data' chunk";
    else if (channels == 0)
        error = "'fmt ' chunk gives 0 channels";
    else if (rate == 0 || rate > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        error = "'fmt ' chunk gives a sample rate of " + std::to_string(rate);
    else if (blockAlign == 0)
        error = "'fmt ' chunk gives a block size of 0";
    if (!error.empty()) return nullptr;
    // One block holds a sample for each channel, so 176400 bytes in blocks of 4 are 44100 frames;
    // a partial block at the end is dropped. `data` is not used after the bytes are moved.
    return std::make_shared<AudioClip>(assetName, AudioFormat::Wav, std::move(bytes), channels, static_cast<int>(rate),
                                       dataSize / blockAlign);
}

// Walks every page to the end of the data, since the length is known only from the last usable
// granule position. Any damaged page fails the whole read, and `out` is written only on success.
bool ReadOggVorbisInfo(std::span<const uint8_t> data, OggVorbisInfo& out, std::string& error) {
    const size_t size = data.size();
    constexpr size_t kHeaderSize = 27;
    // All bits set is Ogg's mark for a page on which no packet ends, so it carries no position.
    constexpr uint64_t kNoGranule = ~uint64_t{0};

    if (size == 0) {
        error = "not an Ogg stream (the file is empty)";
        return false;
    }
    VorbisIdentification ident;
    uint32_t streamSerial = 0;
    int64_t lastGranule = 0;
    std::vector<uint8_t> scratch;
    size_t pos = 0;
    for (int pageIndex = 0; pos < size; ++pageIndex) {
        const std::string where = "Ogg page " + std::to_string(pageIndex) + " at byte " + std::to_string(pos);
        if (size - pos < 4 || !HasTag(data.data() + pos, "OggS")) {
            error = pageIndex == 0 ? "not an Ogg stream (no 'OggS' capture pattern)" : where + " has no 'OggS' capture pattern";
            return false;
        }
        if (size - pos < kHeaderSize) {
            error = where + " is truncated in its header";
            return false;
        }
        const uint8_t* page = data.data() + pos;
        if (page[4] != 0) {
            error = where + " has unknown version " + std::to_string(page[4]);
            return false;
        }
        const uint8_t headerType = page[5];
        const uint64_t granule = ReadLE64(page + 6);
        const uint32_t serial = ReadLE32(page + 14);
        const uint32_t checksum = ReadLE32(page + 22);
        const size_t segments = page[26];
        // The segment table must be fully present before its entries are summed into the body
        // size.
        if (size - pos < kHeaderSize + segments) {
            error = where + " is truncated in its segment table";
            return false;
        }
        size_t bodySize = 0;
        for (size_t i = 0; i < segments; ++i) bodySize += page[kHeaderSize + i];
        const size_t pageSize = kHeaderSize + segments + bodySize;
        if (size - pos < pageSize) {
            error = where + " is truncated: " + std::to_string(pageSize) + " bytes declared, " + std::to_string(size - pos) +
                    " present";
            return false;
        }
        scratch.assign(page, page + pageSize);
        // The checksum is defined over the page with its own four bytes zeroed, so it is computed
        // on a copy and the input stays unchanged.
        std::memset(scratch.data() + 22, 0, 4);
        if (OggCrc32(scratch) != checksum) {
            error = where + " fails its checksum";
            return false;
        }

        if (pageIndex == 0) {
            // Flag 0x02 marks the page that begins a logical stream.
            if ((headerType & 0x02) == 0) {
                error = "the first Ogg page does not begin a stream";
                return false;
            }
            // The identification header is the first packet and sits alone on the first page.
            size_t packetSize = 0, lacing = 0;
            bool ended = false;
            // A packet's length is the sum of its lacing values up to and including the first
            // below 255: 255 then 45 means 300 bytes, and a lone 30 means 30. If no value is below
            // 255, the packet continues on the next page.
            for (; lacing < segments && !ended; ++lacing) {
                packetSize += page[kHeaderSize + lacing];
                ended = page[kHeaderSize + lacing] < 255;
            }
            if (!ended) {
                error = "the Vorbis identification header does not end on the first Ogg page";
                return false;
            }
            if (!ParseVorbisIdentification({page + kHeaderSize + segments, packetSize}, ident, error)) return false;
            streamSerial = serial;
        } else if (serial == streamSerial && granule != kNoGranule) {
            if (granule > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                error = where + " has a negative granule position";
                return false;
            }
            // In Vorbis the granule position counts the sample frames complete by the end of that
            // page, so the last one kept serves as the clip's frame count.
            lastGranule = static_cast<int64_t>(granule);
        }
        pos += pageSize;
    }
    out = {ident.channels, ident.frequency, lastGranule};
    return true;
}

std::shared_ptr<AudioClip> LoadOggClip(const std::string& assetName, std::string bytes, std::string& error) {
    OggVorbisInfo info;
    // The bytes are only borrowed here and are moved into the clip after the read succeeds.
    if (!ReadOggVorbisInfo(AsBytes(bytes), info, error)) return nullptr;
    return std::make_shared<AudioClip>(assetName, AudioFormat::Ogg, std::move(bytes), info.channels, info.frequency, info.frames);
}

void RegisterAudioLoaders(ResourceManager& resources) {
    resources.RegisterLoader("wav", [](const std::string& name, std::string bytes, std::string& error) -> std::shared_ptr<Asset> {
        return LoadWavClip(name, std::move(bytes), error);
    });
    resources.RegisterLoader("ogg", [](const std::string& name, std::string bytes, std::string& error) -> std::shared_ptr<Asset> {
        return LoadOggClip(name, std::move(bytes), error);
    });
}

}  // namespace Platform
