/*
 * Checks that audio clips turn into 16-bit PCM and that bad input is refused with an error saying
 * what is wrong. Inputs are Ogg files from the sounds folder, damaged or altered copies of one of
 * them, and WAV or Ogg bytes assembled in memory. WavWith wraps sample bytes from Raw or Raw24 in
 * a header, and Decode puts such bytes into an AudioClip and hands it to DecodeAudioClip.
 * LoadSound takes the other route, through LoadOggClip, so the clip's own channels, frequency and
 * length can be compared with the decoded result.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioDecode.h"

#include "AudioTestFiles.h"
#include "TempDir.h"

namespace Platform {
namespace {

using namespace AudioTestFiles;

// The trailing slash is needed because file names are appended directly.
const std::string kSounds = std::string(ZOLVEX_SOURCE_DIR) + "/Assets/GameMain/Sounds/";

// Returns null after recording a failure: a fatal ASSERT cannot be used in a function that returns
// a value. Callers therefore assert on the result before dereferencing it.
std::shared_ptr<AudioClip> LoadSound(const std::string& file) {
    std::string error;
    auto clip = LoadOggClip(file, ReadFileBytes(kSounds + file), error);
    EXPECT_TRUE(clip) << file << ": " << error;
    return clip;
}

/// A WAV file with the given format chunk fields around raw sample bytes.
std::string WavWith(uint16_t tag, uint16_t channels, uint16_t bits, const std::string& data, bool extensible = false) {
    // Integer division rounds down, so 12-bit mono gives a block of 1 byte and 4-bit mono gives 0.
    // The tests with those widths expect the format itself to be rejected.
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    std::string fmt;
    PutU16(fmt, extensible ? 0xFFFE : tag);
    PutU16(fmt, channels);
    PutU32(fmt, 8000);
    PutU32(fmt, 8000u * blockAlign);
    PutU16(fmt, blockAlign);
    PutU16(fmt, bits);
    if (extensible) {
        // 22 is what follows this field: 2 bytes of valid bits, 4 of channel mask and 16 of GUID.
        PutU16(fmt, 22);    // extension size
        PutU16(fmt, bits);  // valid bits
        PutU32(fmt, 0);     // channel mask
        PutU16(fmt, tag);   // sub-format GUID: the tag, then the fixed tail
        // The explicit length of 14 keeps the embedded zero bytes, at which a plain C string would
        // end.
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", then 8 of chunk header plus
    // the body for each chunk. With a 16-byte format and 8 data bytes this is 4+8+16+8+8 = 44, in
    // a file of 52 bytes.
    PutU32(out, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
    out += "WAVEfmt ";
    PutU32(out, static_cast<uint32_t>(fmt.size()));
    out += fmt;
    out += "data";
    PutU32(out, static_cast<uint32_t>(data.size()));
    return out + data;
}

// Copies the values in the host's byte order, which matches WAV on a little-endian machine.
template <class T>
std::string Raw(std::initializer_list<T> values) {
    std::string out;
    for (T v : values) out.append(reinterpret_cast<const char*>(&v), sizeof v);
    return out;
}

// Keeps the first three bytes of each value, the low ones on a little-endian host. -4194304 is
// 0xFFC00000 and becomes 00 00 C0; the dropped byte is mere sign extension as long as the value
// fits in 24 bits.
std::string Raw24(std::initializer_list<int32_t> values) {
    std::string out;
    for (int32_t v : values) out.append(reinterpret_cast<const char*>(&v), 3);
    return out;
}

// The clip gets the same 1, 8000 and 0 whatever the bytes hold, so the stereo WAV is decoded under
// them too.
bool Decode(const std::string& name, AudioFormat format, const std::string& bytes, DecodedAudio& out, std::string& error) {
    AudioClip clip(name, format, bytes, 1, 8000, 0);
    return DecodeAudioClip(clip, out, error);
}

TEST(AudioDecode, CommittedSoundsDecodeToTheLengthAndChannelsTheirHeadersGive) {
    for (const auto& entry : std::filesystem::directory_iterator(kSounds)) {
        if (entry.path().extension() != ".ogg") continue;
        const std::string file = entry.path().filename().string();
        auto clip = LoadSound(file);
        ASSERT_TRUE(clip);
        DecodedAudio pcm;
        std::string error;
        ASSERT_TRUE(DecodeAudioClip(*clip, pcm, error)) << error;
        EXPECT_EQ(pcm.channels, clip->channels()) << file;
        EXPECT_EQ(pcm.frequency, clip->frequency()) << file;
        EXPECT_EQ(pcm.Frames(), clip->samples()) << file;
        const auto [lo, hi] = std::minmax_element(pcm.samples.begin(), pcm.samples.end());
        // Negating and the unary plus both promote to int. That gives std::max two arguments of
        // one type and lets -(-32768) become 32768 without overflow.
        EXPECT_GT(std::max(-*lo, +*hi), 16000) << file << " is near silent";
    }
}

TEST(AudioDecode, LoopsHaveNoJumpAtTheirSeam) {
    // The step from the last frame back to the first must not stand out from the steps around it.
    for (const char* file : {"BGM.ogg", "Car_idle_c.ogg", "Car_idle_d.ogg"}) {
        auto clip = LoadSound(file);
        ASSERT_TRUE(clip);
        DecodedAudio pcm;
        std::string error;
        ASSERT_TRUE(DecodeAudioClip(*clip, pcm, error)) << error;
        const int64_t frames = pcm.Frames();
        // The loop below reads 64 frames in from either end, so a very short clip would index
        // outside the samples.
        ASSERT_GT(frames, 1000) << file;
        for (int c = 0; c < pcm.channels; ++c) {
            // Samples are interleaved by channel: in stereo, frame 3 of channel 1 is at index 3 *
            // 2 + 1 = 7.
            auto at = [&](int64_t frame) { return static_cast<int>(pcm.samples[frame * pcm.channels + c]); };
            int nearbyStep = 0;
            // Takes the largest of 63 steps at the start and 63 at the end. The first round
            // compares frames 1 and 0, and the last frame with the one before it.
            for (int64_t k = 1; k < 64; ++k)
                nearbyStep = std::max({nearbyStep, std::abs(at(k) - at(k - 1)), std::abs(at(frames - k) - at(frames - k - 1))});
            EXPECT_LE(std::abs(at(0) - at(frames - 1)), nearbyStep) << file << " channel " << c << " clicks at its seam";
        }
    }
}

TEST(AudioDecode, WavSampleFormatsConvertTo16Bits) {
    // What the wider integer formats must give: the top 16 bits are kept, so 8388607 in 24 bits
    // and INT32_MAX both end at 32767.
    const std::vector<int16_t> full = {-32768, -16384, 0, 16384, 32767};
    // 8-bit samples are unsigned around 128, so 255 becomes (255 - 128) * 256 = 32512 and never
    // reaches full scale. Floats scale by 32767 with rounding: -1 gives -32767 and 0.5 gives
    // 16383.5, rounded to 16384. The 2.0 must clamp to 32767 rather than wrap.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int16_t> expected;
    } cases[] = {
        {"8-bit", WavWith(1, 1, 8, Raw<uint8_t>({0, 64, 128, 192, 255})), {-32768, -16384, 0, 16384, 32512}},
        {"16-bit", WavWith(1, 1, 16, Raw<int16_t>({-32768, -16384, 0, 16384, 32767})), full},
        {"24-bit", WavWith(1, 1, 24, Raw24({-8388608, -4194304, 0, 4194304, 8388607})), full},
        {"32-bit", WavWith(1, 1, 32, Raw<int32_t>({INT32_MIN, -(1 << 30), 0, 1 << 30, INT32_MAX})), full},
        {"float", WavWith(3, 1, 32, Raw<float>({-1.f, -0.5f, 0.f, 0.5f, 2.f})), {-32767, -16384, 0, 16384, 32767}},
        {"extensible 16-bit", WavWith(1, 1, 16, Raw<int16_t>({-32768, -16384, 0, 16384, 32767}), true), full},
        {"extensible float",
         WavWith(3, 1, 32, Raw<float>({-1.f, -0.5f, 0.f, 0.5f, 1.f}), true),
         {-32767, -16384, 0, 16384, 32767}},
        {"stereo 16-bit", WavWith(1, 2, 16, Raw<int16_t>({1, -1, 2, -2})), {1, -1, 2, -2}},
    };
    for (const Case& c : cases) {
        DecodedAudio pcm;
        std::string error;
        ASSERT_TRUE(Decode("tone.wav", AudioFormat::Wav, c.bytes, pcm, error)) << c.what << ": " << error;
        EXPECT_EQ(pcm.samples, c.expected) << c.what;
        EXPECT_EQ(pcm.frequency, 8000) << c.what;
        // A frame is one sample per channel, so the four stereo values make two frames.
        EXPECT_EQ(pcm.Frames(), static_cast<int64_t>(c.expected.size()) / pcm.channels) << c.what;
    }
}

TEST(AudioDecode, BadWavFailsNamingTheClipAndTheFault) {
    const std::string good = WavWith(1, 1, 16, Raw<int16_t>({1, 2, 3, 4}));
    std::string badAlign = good;
    // Byte 32 is the low byte of the block size: 12 bytes of RIFF header, 8 of chunk header, then
    // 12 bytes of earlier fields. Mono 16-bit needs 2 there.
    badAlign[32] = 3;
    // The valid file is 52 bytes. Dropping 3 leaves 5 of the 8 bytes the data chunk promises,
    // while cutting at 36 ends right after the format chunk, so no data header is left to find.
    struct Case {
        std::string bytes;
        std::string fragment;
    } cases[] = {
        {"", "not a RIFF/WAVE file"},
        {WavWith(2, 1, 4, "\x12\x34"), "unsupported WAV sample format 2"},
        {WavWith(1, 1, 12, "\x12\x34"), "unsupported 12-bit integer"},
        {WavWith(3, 1, 64, std::string(8, '\0')), "unsupported 64-bit float"},
        {badAlign, "block size 3"},
        {good.substr(0, good.size() - 3), "chunk 'data' at byte 36 is truncated"},
        {good.substr(0, 36), "no 'data' chunk"},
    };
    for (const Case& c : cases) {
        DecodedAudio pcm;
        std::string error;
        EXPECT_FALSE(Decode("Sounds/bad.wav", AudioFormat::Wav, c.bytes, pcm, error)) << c.fragment;
        EXPECT_NE(error.find("audio clip 'Sounds/bad.wav'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "got: " << error;
        EXPECT_TRUE(pcm.samples.empty());
    }
}

TEST(AudioDecode, DamagedOggFailsCleanlyOrDecodesWhatIsWhole) {
    const std::string good = ReadFileBytes(kSounds + "Car_floor.ogg");
    ASSERT_FALSE(good.empty());
    // The fixed seed makes the same damage on each run, so the count checked at the end is
    // repeatable.
    std::mt19937 rng(7);
    std::vector<std::string> damaged = {"", "OggS", std::string(500, '\xFF')};
    // Cuts 97 bytes apart fall at varied places in pages and packets, the first one leaving
    // nothing.
    for (size_t cut = 0; cut < good.size(); cut += 97) damaged.push_back(good.substr(0, cut));
    for (int i = 0; i < 200; ++i) {
        std::string bytes = good;
        // One to four single-bit flips per copy. Two flips may hit the same bit and cancel out.
        for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips)
            bytes[rng() % bytes.size()] ^= static_cast<char>(1 << (rng() % 8));
        damaged.push_back(std::move(bytes));
    }
    // Damaged input may still decode, but then it must not yield more than 22050 frames, and fewer
    // than five copies may get that far.
    int decoded = 0;
    for (const std::string& bytes : damaged) {
        DecodedAudio pcm;
        std::string error;
        if (Decode("Car_floor.ogg", AudioFormat::Ogg, bytes, pcm, error)) {
            ++decoded;
            EXPECT_LE(pcm.Frames(), 22050) << "more sound than the whole file holds";
        } else {
            EXPECT_NE(error.find("audio clip 'Car_floor.ogg': "), std::string::npos) << error;
            EXPECT_TRUE(pcm.samples.empty());
        }
    }
    EXPECT_LT(decoded, 5) << "damaged files are not caught";
}

TEST(AudioDecode, OggWithWellFormedPagesButNonsenseHeadersFails) {
    // Pages and checksums are fine; the headers inside are not. A comment header whose lengths
    // run past its packet would have the decoder allocate and walk gigabytes.
    std::string emptyComments = "\x03vorbis";
    // A zero vendor length, a zero comment count and the closing framing bit form a valid, empty
    // Vorbis comment header. This gets the decoder past it, so the setup header is what fails.
    PutU32(emptyComments, 0);
    PutU32(emptyComments, 0);
    emptyComments += '\x01';
    const std::string junkSetup = OggPage(0x02, 0, 9, 0, {VorbisIdent(1, 8000)}) +
                                  OggPage(0x00, 0, 9, 1, {emptyComments, "\x05vorbis-setup"}) +
                                  OggPage(0x04, 100, 9, 2, {std::string(40, '\x55')});
    struct Case {
        std::string bytes;
        std::string fragment;
    } cases[] = {
        {Ogg(1000), "comment header is missing or damaged"},
        {junkSetup, "bad setup header"},
    };
    for (const Case& c : cases) {
        DecodedAudio pcm;
        std::string error;
        EXPECT_FALSE(Decode("fake.ogg", AudioFormat::Ogg, c.bytes, pcm, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "got: " << error;
    }
}

}  // namespace
}  // namespace Platform

namespace Platform {
namespace {

// `ogg` with the granule position of its last page set to `frames`, the page's checksum made to match.
std::string WithLastGranule(std::string ogg, uint64_t frames) {
    // The string must hold at least one page, and its last page must run to the end of the string,
    // since the checksum below covers everything from here on.
    const size_t last = ogg.rfind("OggS");
    // The granule position is 8 bytes at offset 6, lowest byte first: 300 is written as 2C 01 and
    // six zeros.
    for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<char>((frames >> (8 * i)) & 0xFF);
    // Ogg computes a page's checksum with the checksum field itself zero, so the old value must go
    // before the new one is calculated.
    for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = 0;
    const uint32_t crc = OggCrc32({reinterpret_cast<const uint8_t*>(ogg.data() + last), ogg.size() - last});
    for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return ogg;
}

// Sound longer than ten minutes is refused before anything is decoded, whatever its header says.
TEST(AudioDecode, SoundPastTenMinutesIsRefused) {
    const std::string ogg = ReadFileBytes(kSounds + "Car_floor.ogg");
    std::string error;
    auto clip = LoadOggClip("Car_floor.ogg", ogg, error);
    ASSERT_TRUE(clip) << error;
    const uint64_t tenMinutes = 600ull * static_cast<uint64_t>(clip->frequency());
    struct Case {
        const char* what;
        std::string bytes;
        AudioFormat format;
        bool ok;
    };
    // Each pair straddles the limit by one frame. The WAVs use 100 Hz, so 60000 frames last 600
    // seconds in a small file; the Ogg keeps its short sound and changes only the length it
    // claims.
    const Case cases[] = {
        {"Ogg at ten minutes", WithLastGranule(ogg, tenMinutes), AudioFormat::Ogg, true},
        {"Ogg past ten minutes", WithLastGranule(ogg, tenMinutes + 1), AudioFormat::Ogg, false},
        {"WAV at ten minutes", Wav(600 * 100, 100, 1, 8), AudioFormat::Wav, true},
        {"WAV past ten minutes", Wav(600 * 100 + 1, 100, 1, 8), AudioFormat::Wav, false},
    };
    for (const Case& c : cases) {
        DecodedAudio pcm;
        // The string is shared by the loop and the load above, so an old message must not pass for
        // a new one.
        error.clear();
        EXPECT_EQ(Decode("long", c.format, c.bytes, pcm, error), c.ok) << c.what << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find("longer than 10 minutes"), std::string::npos) << c.what << ": " << error;
            EXPECT_TRUE(pcm.samples.empty()) << c.what;
        }
    }
}

}  // namespace
}  // namespace Platform
