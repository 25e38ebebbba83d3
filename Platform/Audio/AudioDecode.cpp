/*
 * Decodes a clip into interleaved 16-bit samples. DecodeAudioClip empties the output, takes the
 * WAV or the Vorbis path by the clip's format, and on failure empties the output again and puts
 * the clip's name before the reason. The WAV path locates the chunks, checks the format fields
 * against each other and then converts sample by sample. The Vorbis path checks pages, headers and
 * length before stb_vorbis gets the data, then pulls the sound out in pieces. Both hold the sound
 * to the same highest rate and longest duration.
 */
#include "Platform/Audio/AudioDecode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "Platform/Audio/AudioClip.h"

// The Vorbis decoder is compiled into this file alone. It has no switch for static linkage, so
// its entry points get names of this file's own: another copy of the decoder elsewhere in the
// program cannot clash with them.
#define stb_vorbis_close ZolvexVorbis_close
// These defines must stand above the include of stb_vorbis.h: they then rename its definitions and
// the calls further down alike, so the code below can keep writing the stb names.
#define stb_vorbis_decode_memory ZolvexVorbis_decode_memory
#define stb_vorbis_get_comment ZolvexVorbis_get_comment
#define stb_vorbis_get_error ZolvexVorbis_get_error
#define stb_vorbis_get_file_offset ZolvexVorbis_get_file_offset
#define stb_vorbis_get_frame_float ZolvexVorbis_get_frame_float
#define stb_vorbis_get_frame_short ZolvexVorbis_get_frame_short
#define stb_vorbis_get_frame_short_interleaved ZolvexVorbis_get_frame_short_interleaved
#define stb_vorbis_get_info ZolvexVorbis_get_info
#define stb_vorbis_get_sample_offset ZolvexVorbis_get_sample_offset
#define stb_vorbis_get_samples_float ZolvexVorbis_get_samples_float
#define stb_vorbis_get_samples_float_interleaved ZolvexVorbis_get_samples_float_interleaved
#define stb_vorbis_get_samples_short ZolvexVorbis_get_samples_short
#define stb_vorbis_get_samples_short_interleaved ZolvexVorbis_get_samples_short_interleaved
#define stb_vorbis_open_memory ZolvexVorbis_open_memory
#define stb_vorbis_seek ZolvexVorbis_seek
#define stb_vorbis_seek_frame ZolvexVorbis_seek_frame
#define stb_vorbis_seek_start ZolvexVorbis_seek_start
#define stb_vorbis_stream_length_in_samples ZolvexVorbis_stream_length_in_samples
#define stb_vorbis_stream_length_in_seconds ZolvexVorbis_stream_length_in_seconds
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace Platform {

namespace {

constexpr uint16_t kWavPcm = 1;
constexpr uint16_t kWavFloat = 3;
constexpr uint16_t kWavExtensible = 0xFFFE;

// No clip the game plays runs longer than this; a header that claims more is damaged, and
// decoding it would allocate without bound.
constexpr int64_t kMaxSeconds = 600;
// Also keeps the rate well inside int, so the casts from uint32_t below lose nothing.
constexpr uint32_t kMaxFrequency = 1'000'000;

std::string TooLong(int64_t frames, int frequency) {
    return "sound of " + std::to_string(frames) + " frames at " + std::to_string(frequency) + " Hz is longer than " +
           std::to_string(kMaxSeconds / 60) + " minutes";
}

// The Vorbis decoder's working memory, given to it as one block: whatever a damaged stream
// makes it ask for stays within the block, and nothing it allocates can outlive the decode.
constexpr int kFirstArenaBytes = 1 << 20;
// DecodeOgg multiplies the block by 4 after each failed try, so the sizes are 1, 4 and 16 MiB.
// This limit has to be one of those steps, or the error text would name a size that was never
// tried.
constexpr int kMaxArenaBytes = 16 << 20;

int16_t FloatTo16(float v) {
    // NaN is the one value unequal to itself. It has to go first: clamp would pass it through, and
    // lround has no defined result for it.
    if (!(v == v)) return 0;  // NaN
    // Full scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767, so -32768 never comes out of
    // a float. Louder values are cut to full scale.
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
}

// One sample of `bytes` bytes at `p`, as 16 bits: wider integers keep their top 16 bits.
int16_t WavSample(const uint8_t* p, int bytes, bool isFloat) {
    if (isFloat) {
        // Copied rather than read through a float pointer, because `p` may have any alignment
        // inside the file.
        float v;
        std::memcpy(&v, p, sizeof v);
        return FloatTo16(v);
    }
    switch (bytes) {
        case 1:
            // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512.
            return static_cast<int16_t>((p[0] - 128) * 256);
        case 2:
            return static_cast<int16_t>(ReadLE16(p));
        case 3:
            // Skips the lowest byte: the bytes 56 34 12 (hex) give 0x1234.
            return static_cast<int16_t>(ReadLE16(p + 1));
        default:
            // Four bytes; DecodeWav lets no other width get here.
            return static_cast<int16_t>(ReadLE16(p + 2));
    }
}

// The chunk walk only remembers where the format and the samples lie, so the two may come in
// either order, with unknown chunks between them; if one appears twice, the later one counts.
// Fields are read after the walk, once both are known to lie inside the file.
bool DecodeWav(const std::string& bytes, DecodedAudio& out, std::string& error) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    const uint8_t* format = nullptr;
    uint32_t formatSize = 0;
    const uint8_t* samples = nullptr;
    uint32_t dataSize = 0;
    // `pos` never exceeds `size` here, so the unsigned subtraction cannot wrap. A tail of fewer
    // than 8 bytes is too short for a chunk header and is ignored.
    for (size_t pos = 12; size - pos >= 8;) {
        const uint8_t* chunk = data + pos;
        const uint32_t chunkSize = ReadLE32(chunk + 4);
        // The size is compared with what is left instead of being added to `pos`, which could
        // overflow where size_t is 32 bits wide. Passing this test is what allows the reads
        // through `format` and `samples` later.
        if (chunkSize > size - pos - 8) {
            error = "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' at byte " + std::to_string(pos) +
                    " is truncated";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            format = chunk + 8;
            formatSize = chunkSize;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples = chunk + 8;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
        // A last chunk of odd size without its pad byte puts `pos` one past the end; leaving here
        // keeps the loop condition from wrapping.
        if (pos > size) break;
    }
    // The plain fields end at byte 16, with the bit depth at offset 14.
    if (!format || formatSize < 16) {
        error = format ? "'fmt ' chunk is too short" : "no 'fmt ' chunk";
        return false;
    }
    if (!samples) {
        error = "no 'data' chunk";
        return false;
    }
    uint16_t tag = ReadLE16(format);
    const int channels = ReadLE16(format + 2);
    const uint32_t rate = ReadLE32(format + 4);
    const int blockAlign = ReadLE16(format + 12);
    const int bits = ReadLE16(format + 14);
    if (tag == kWavExtensible) {
        if (formatSize < 40) {
            error = "extensible 'fmt ' chunk is too short";
            return false;
        }
        tag = ReadLE16(format + 24);  // the first two bytes of the sub-format GUID
    }
    const bool isFloat = tag == kWavFloat;
    if (tag != kWavPcm && tag != kWavFloat) {
        error = "unsupported WAV sample format " + std::to_string(tag);
        return false;
    }
    // Only whole-byte widths pass, so the division by 8 below is exact, and a float is sure to
    // have the 4 bytes WavSample copies.
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "unsupported " + std::to_string(bits) + "-bit " + (isFloat ? "float" : "integer") + " samples";
        return false;
    }
    if (channels == 0 || rate == 0 || rate > kMaxFrequency) {
        error = "'fmt ' chunk gives " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
        return false;
    }
    const int sampleBytes = bits / 8;
    // Samples must be packed without gaps, as the copy loop steps by `sampleBytes` alone: 16-bit
    // stereo needs a block of 4. Since channels and sample size are not zero, this also rules out
    // a division by zero below.
    if (blockAlign != channels * sampleBytes) {
        error = "block size " + std::to_string(blockAlign) + " does not fit " + std::to_string(channels) + " channels of " +
                std::to_string(bits) + " bits";
        return false;
    }
    // An incomplete last frame is dropped: 10 data bytes in blocks of 4 make 2 frames.
    const size_t frames = dataSize / static_cast<uint32_t>(blockAlign);
    // Tested before the resize, so a file over the limit fails without allocating. At 44100 Hz the
    // limit is 26,460,000 frames.
    if (static_cast<int64_t>(frames) > kMaxSeconds * rate) {
        error = TooLong(static_cast<int64_t>(frames), static_cast<int>(rate));
        return false;
    }
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    out.samples.resize(frames * channels);
    const uint8_t* p = samples;
    for (int16_t& s : out.samples) {
        s = WavSample(p, sampleBytes, isFloat);
        p += sampleBytes;
    }
    return true;
}

// The first `count` packets of an Ogg stream whose pages are known to be whole.
std::vector<std::string> LeadingPackets(const std::string& bytes, size_t count) {
    // `packet` lives outside the page loop because a packet may begin on one page and end on a
    // later one. The result is shorter than `count` when the stream ends first; the caller has to
    // check.
    std::vector<std::string> packets;
    std::string packet;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t pos = 0; pos + 27 <= bytes.size() && packets.size() < count;) {
        // Byte 26 of a page header counts its segments. One length byte for each follows at offset
        // 27, and the page's body comes after that table.
        const size_t segments = data[pos + 26];
        size_t body = pos + 27 + segments;
        for (size_t i = 0; i < segments && packets.size() < count; ++i) {
            const size_t lace = data[pos + 27 + i];
            packet.append(bytes, body, lace);
            body += lace;
            // A length of 255 means the packet goes on; a smaller one ends it. A packet of 600
            // bytes is stored as 255, 255, 90, and one of 510 as 255, 255, 0. The clear makes the
            // moved-from string empty for the next packet.
            if (lace < 255) packets.push_back(std::move(packet)), packet.clear();
        }
        size_t pageSize = 27 + segments;
        for (size_t i = 0; i < segments; ++i) pageSize += data[pos + 27 + i];
        pos += pageSize;
    }
    return packets;
}

// The decoder takes the comment header's lengths on trust and would allocate and walk whatever
// they say; they must fit in the packet.
bool CommentHeaderFits(const std::string& packet) {
    // Walks the packet as it is laid out: type byte 3, "vorbis", a length with the vendor text,
    // the number of comments, then a length and text for each comment.
    const auto* p = reinterpret_cast<const uint8_t*>(packet.data());
    size_t left = packet.size();
    if (left < 7 || p[0] != 3 || std::memcmp(p + 1, "vorbis", 6) != 0) return false;
    p += 7, left -= 7;
    // Steps over `n` bytes only if they are there, keeping `p` and `left` in step; on failure
    // neither moves.
    auto take = [&](size_t n) {
        if (n > left) return false;
        p += n, left -= n;
        return true;
    };
    if (left < 4) return false;
    if (!take(4 + ReadLE32(p)) || left < 4) return false;
    uint32_t comments = ReadLE32(p);
    // The result can be ignored, as the line before the read made sure of 4 bytes.
    take(4);
    // The count itself needs no limit: each comment uses up at least 4 bytes, so an inflated count
    // fails as soon as the packet runs out.
    for (; comments > 0; --comments) {
        if (left < 4 || !take(4 + static_cast<size_t>(ReadLE32(p)))) return false;
    }
    return true;
}

// Codes without a text of their own get the general one, so the result is never null.
const char* VorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_missing_capture_pattern:
            return "missing Ogg capture pattern";
        case VORBIS_invalid_stream_structure_version:
            return "bad Ogg stream structure version";
        case VORBIS_continued_packet_flag_invalid:
            return "bad continued-packet flag";
        case VORBIS_incorrect_stream_serial_number:
            return "unexpected stream serial number";
        case VORBIS_invalid_first_page:
            return "bad first page";
        case VORBIS_bad_packet_type:
            return "bad packet type";
        case VORBIS_cant_find_last_page:
            return "cannot find the last page";
        case VORBIS_invalid_setup:
            return "bad setup header";
        case VORBIS_invalid_stream:
            return "bad stream";
        case VORBIS_unexpected_eof:
            return "unexpected end of data";
        case VORBIS_too_many_channels:
            return "too many channels";
        case VORBIS_feature_not_supported:
            return "unsupported feature";
        case VORBIS_ogg_skeleton_not_supported:
            return "Ogg skeleton streams are not supported";
        default:
            return "undecodable Vorbis data";
    }
}

bool DecodeOgg(const AudioClip& clip, DecodedAudio& out, std::string& error) {
    // The decoder trusts its input: damaged headers can send it out of bounds. Checking every
    // page's structure and checksum first turns damaged or cut-off files into a clean error.
    const std::string& bytes = clip.bytes();
    OggVorbisInfo pages;
    if (!ReadOggVorbisInfo({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, pages, error)) return false;
    if (pages.frequency <= 0 || static_cast<uint32_t>(pages.frequency) > kMaxFrequency) {
        error = "identification header gives " + std::to_string(pages.frequency) + " Hz";
        return false;
    }
    // Computed in 64 bits, and used three times: against the length the pages claim, for the
    // reservation and against the frames really decoded.
    const int64_t maxFrames = kMaxSeconds * pages.frequency;
    if (pages.frames > maxFrames) {
        error = TooLong(pages.frames, pages.frequency);
        return false;
    }
    // The first packet is the identification header, which is already checked, and the second
    // holds the comments.
    const auto headers = LeadingPackets(bytes, 2);
    if (headers.size() < 2 || !CommentHeaderFits(headers[1])) {
        error = "the Vorbis comment header is missing or damaged";
        return false;
    }
    // The decoder takes the length as an int.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "file too large";
        return false;
    }
    int code = VORBIS__no_error;
    stb_vorbis* vorbis = nullptr;
    std::unique_ptr<char[]> arena;
    // How much memory the setup needs is not known beforehand, so opening starts over with a
    // larger block as long as memory is what ran out. Any other error ends the loop at once, since
    // more room would not cure it.
    for (int arenaBytes = kFirstArenaBytes; !vorbis && arenaBytes <= kMaxArenaBytes; arenaBytes *= 4) {
        arena.reset(new char[static_cast<size_t>(arenaBytes)]);
        const stb_vorbis_alloc alloc{arena.get(), arenaBytes};
        code = VORBIS__no_error;
        vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &code, &alloc);
        if (!vorbis && code != VORBIS_outofmem) break;
    }
    if (!vorbis) {
        error = code == VORBIS_outofmem ? "the setup header needs more than " + std::to_string(kMaxArenaBytes >> 20) +
                                              " MiB of decoder memory"
                                        : VorbisErrorText(code);
        return false;
    }
    // The arena holds everything the decoder allocated, so closing it only ends its use.
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    // From here on the channel count sizes the buffers and the rate sets the limit, so both must
    // agree with the header that was checked.
    if (info.channels <= 0 || info.channels != pages.channels || static_cast<int>(info.sample_rate) != pages.frequency) {
        stb_vorbis_close(vorbis);
        error = "the decoder reads " + std::to_string(info.channels) + " channels at " + std::to_string(info.sample_rate) +
                " Hz where the header gives " + std::to_string(pages.channels) + " at " + std::to_string(pages.frequency);
        return false;
    }
    out.channels = info.channels;
    out.frequency = static_cast<int>(info.sample_rate);
    // The clip's own length is only a hint to save reallocations. If it is out of range, it is
    // skipped and the vector grows as needed.
    if (clip.samples() > 0 && clip.samples() <= maxFrames) out.samples.reserve(clip.samples() * info.channels);
    constexpr int kChunkFrames = 4096;
    std::vector<short> chunk(static_cast<size_t>(kChunkFrames) * info.channels);
    int64_t decoded = 0;
    bool tooLong = false;
    for (;;) {
        // The last argument counts shorts, not frames: for stereo it is 8192, room for 4096
        // frames. The result counts frames per channel, and 0 means there are no more.
        const int frames =
            stb_vorbis_get_samples_short_interleaved(vorbis, info.channels, chunk.data(), static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        decoded += frames;
        // Counts what really comes out, because the pages' frame count checked earlier is only a
        // claim.
        if (decoded > maxFrames) {
            tooLong = true;
            break;
        }
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(frames) * info.channels);
    }
    // Has to be read before the close, which ends the decoder's use.
    code = stb_vorbis_get_error(vorbis);
    stb_vorbis_close(vorbis);
    if (tooLong) {
        error = TooLong(decoded, out.frequency);
        return false;
    }
    // Running out of data counts as the end of the sound, and what was decoded until then is kept.
    if (code != VORBIS__no_error && code != VORBIS_unexpected_eof) {
        error = VorbisErrorText(code);
        return false;
    }
    return true;
}

}  // namespace

bool DecodeAudioClip(const AudioClip& clip, DecodedAudio& out, std::string& error) {
    // DecodeOgg appends to `samples`, so leftovers from an earlier clip would end up in front of
    // this one.
    out = DecodedAudio{};
    std::string reason;
    const bool ok = clip.format() == AudioFormat::Wav ? DecodeWav(clip.bytes(), out, reason) : DecodeOgg(clip, out, reason);
    if (!ok) {
        // Either path may fail after it has filled in some fields or samples. `error` is written
        // only here and stays as it was on success.
        out = DecodedAudio{};
        error = "audio clip '" + clip.Name() + "': " + reason;
        return false;
    }
    return true;
}

}  // namespace Platform
