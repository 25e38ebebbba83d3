/*
 * Feeds the WAV and Ogg loaders byte strings built in memory and checks the length, channels, rate
 * and format they read. Damaged input must give no clip and an error text that names the fault.
 * Most damaged files are good ones cut or edited at fixed offsets, so they depend on the layout
 * the builders write. The last test loads real files by path through the resource manager. No test
 * relies on another.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Core/Resource.h"
#include "Platform/Core/Time.h"

#include "AudioTestFiles.h"
#include "TempDir.h"

namespace Platform {
namespace {

using namespace AudioTestFiles;

// The digits 1 to 9 are the customary input for comparing CRCs. Ogg's CRC-32 starts from zero and
// doesn't reflect bits, so its result differs from the one zip files use.
TEST(AudioClip, OggChecksumMatchesTheStandardCheckValue) {
    const std::string text = "123456789";
    EXPECT_EQ(OggCrc32({reinterpret_cast<const uint8_t*>(text.data()), text.size()}), 0x89A1897Fu);
}

// Length is frames divided by rate, whatever the channels and bits: 22050 / 44100 gives 0.5 s in
// stereo too. No frames at all is a valid clip of length 0, not an error.
TEST(AudioClip, WavHeaderGivesLengthChannelsAndRate) {
    struct Case {
        uint32_t frames, rate;
        uint16_t channels, bits;
        float seconds;
    } cases[] = {
        {8000, 8000, 1, 16, 1.f},
        {22050, 44100, 2, 16, 0.5f},
        {12000, 48000, 2, 24, 0.25f},
        {0, 8000, 1, 8, 0.f},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = LoadWavClip("a.wav", Wav(c.frames, c.rate, c.channels, c.bits), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_FLOAT_EQ(clip->length(), c.seconds) << c.frames << " frames at " << c.rate;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), static_cast<int>(c.rate));
        EXPECT_EQ(clip->format(), AudioFormat::Wav);
    }
}

TEST(AudioClip, WavSkipsOtherChunksAndTheirPadding) {
    // An odd-sized "LIST" chunk (padded to even) between the format and the data.
    std::string wav = Wav(4000);
    // The size field says 3 and leaves out the padding byte, as RIFF requires. A reader that
    // trusted it alone would look for the next chunk one byte early.
    std::string list = "LIST";
    PutU32(list, 3);
    list += "abc";
    list += '\0';
    // Byte 36 is where the data chunk starts: 12 bytes of RIFF header, 8 of chunk header and 16 of
    // format.
    wav.insert(36, list);
    std::string error;
    auto clip = LoadWavClip("a.wav", wav, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

// The edits follow the same layout: byte 12 holds the format chunk's name, byte 22 the low byte of
// the channel count, and a cut at 36 ends the file just before its data chunk.
TEST(AudioClip, BadWavNamesWhatIsWrong) {
    const std::string good = Wav(100);
    std::string noFormat = good;
    noFormat.replace(12, 4, "junk");
    std::string zeroChannels = good;
    zeroChannels[22] = 0;
    struct Case {
        std::string bytes;
        std::string fragment;
    } cases[] = {
        {"", "not a RIFF/WAVE file"},
        {"RIFF\0\0\0\0AVI LIST", "not a RIFF/WAVE file"},
        {noFormat, "no 'fmt ' chunk"},
        {good.substr(0, 36), "no 'data' chunk"},
        {good.substr(0, good.size() - 10), "chunk 'data' at byte 36 runs past the end"},
        {zeroChannels, "0 channels"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadWavClip("a.wav", c.bytes, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "got: " << error;
    }
}

// Length is the last granule position, a count of frames, divided by the rate: 88200 / 44100 is 2
// s.
TEST(AudioClip, OggLengthComesFromTheLastGranuleOfTheVorbisStream) {
    std::string error;
    auto clip = LoadOggClip("a.ogg", Ogg(88200, 44100, 2), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->length(), 2.f);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->format(), AudioFormat::Ogg);

    // A trailing page of another logical stream, and one with no granule (-1), change nothing.
    std::string mixed = Ogg(24000, 48000, 1, 7) + OggPage(0x00, 999999, 8, 0, {"other"}) +
                        OggPage(0x00, ~uint64_t{0}, 7, 3, {std::string(10, 'x')});
    // Stream 7 ends at granule 24000, so the length is 24000 / 48000 = 0.5 s. Counting the page of
    // stream 8 would give over 20 s instead.
    clip = LoadOggClip("a.ogg", mixed, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->channels(), 1);
}

TEST(AudioClip, BadOggNamesThePageOrHeader) {
    const std::string good = Ogg(44100);
    std::string flipped = good;
    // The stored checksum isn't recomputed, so a single changed bit must be noticed.
    flipped[flipped.size() - 5] ^= 0x40;  // inside the last page's body
    // A well-formed first page whose packet has the 30 bytes of a Vorbis identification header but
    // another name in it, so only the name can be at fault.
    std::string notVorbis = OggPage(0x02, 0, 1, 0, {"\x01opus__" + std::string(23, '\0')});
    std::string zeroChannels = OggPage(0x02, 0, 1, 0, {VorbisIdent(0, 44100)});
    // Flag 0x02 marks the page that begins a stream; here it is left out.
    std::string noBos = OggPage(0x00, 0, 1, 0, {VorbisIdent(2, 44100)});
    // Pages are numbered from 0: the good file has pages 0 to 2, so a cut tail is reported for
    // page 2 and trailing junk as page 3. Twenty bytes are fewer than the 27 of the smallest page
    // header.
    struct Case {
        std::string bytes;
        std::string fragment;
    } cases[] = {
        {"", "not an Ogg stream"},
        {"RIFF....WAVE", "not an Ogg stream"},
        {good.substr(0, good.size() - 7), "Ogg page 2 at byte"},
        {good.substr(0, 20), "truncated in its header"},
        {good + "junk", "Ogg page 3 at byte " + std::to_string(good.size()) + " has no 'OggS'"},
        {flipped, "fails its checksum"},
        {notVorbis, "not a Vorbis stream"},
        {zeroChannels, "0 channels"},
        {noBos, "does not begin a stream"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadOggClip("a.ogg", c.bytes, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "got: " << error;
    }
}

TEST(AudioClip, LoadersServeBothExtensionsThroughTheResourceManager) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Sounds");
    WriteFileBytes(dir.File("Sounds/a.ogg"), Ogg(22050));
    // The upper-case extension checks that loaders are found whatever the case.
    WriteFileBytes(dir.File("Sounds/b.WAV"), WavSeconds(0.25f));
    WriteFileBytes(dir.File("Sounds/bad.ogg"), "not sound");
    Time time;
    ResourceManager resources(dir.Path().string(), ResourceMode::Editor, time);
    // Without this step the manager would have no loader for either extension.
    RegisterAudioLoaders(resources);

    std::string error;
    auto ogg = std::dynamic_pointer_cast<AudioClip>(resources.LoadAssetNow("Sounds/a.ogg", &error));
    ASSERT_TRUE(ogg) << error;
    EXPECT_FLOAT_EQ(ogg->length(), 0.5f);
    auto wav = std::dynamic_pointer_cast<AudioClip>(resources.LoadAssetNow("Sounds/b.WAV", &error));
    ASSERT_TRUE(wav) << error;
    EXPECT_FLOAT_EQ(wav->length(), 0.25f);
    // The loader's reason must reach the caller with the asset's name in front.
    EXPECT_FALSE(resources.LoadAssetNow("Sounds/bad.ogg", &error));
    EXPECT_NE(error.find("bad.ogg: not an Ogg stream"), std::string::npos) << error;
}

}  // namespace
}  // namespace Platform
