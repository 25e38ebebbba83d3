// What a player hears when the settings screen's music switch goes off and on again: a run of
// the executable with OpenAL Soft's wave driver records the sound, and the recording is read
// against the music file itself. Switched off, the music's level falls linearly to silence over
// one second; switched on, music 10000 sounds again from its first sample, fading in.

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioDecode.h"

#include "RunZolvex.h"
#include "TempDir.h"
#include "Trace.h"

namespace {

using Platform::DecodedAudio;

bool Decode(const std::string& path, bool ogg, DecodedAudio& out, std::string& error) {
    std::string bytes = ReadFileBytes(path);
    auto clip = ogg ? Platform::LoadOggClip(path, bytes, error) : Platform::LoadWavClip(path, bytes, error);
    return clip && Platform::DecodeAudioClip(*clip, out, error);
}

/// The recording read against the music: both stereo at the same rate, so a stretch of the
/// recording is the music times the gain it was played at.
struct Listening {
    DecodedAudio recorded, music;

    int Rate() const { return recorded.frequency; }
    int64_t Frames(double seconds) const { return static_cast<int64_t>(std::llround(seconds * Rate())); }

    /// The gain at which the recording's `count` frames from `at` carry the music's frames from
    /// `musicAt` (least squares over both channels), and how well the music explains them
    /// (the correlation, 1 for an exact copy at any gain).
    std::pair<double, double> Fit(int64_t at, int64_t musicAt, int64_t count) const {
        double rm = 0, mm = 0, rr = 0;
        for (int64_t i = 0; i < count * 2; ++i) {
            double r = recorded.samples[at * 2 + i], m = music.samples[musicAt * 2 + i];
            rm += r * m, mm += m * m, rr += r * r;
        }
        return {mm > 0 ? rm / mm : 0.0, rr > 0 && mm > 0 ? rm / std::sqrt(rr * mm) : 0.0};
    }
    /// The frame of the recording, between `from` and `to`, at which the music's frame `musicAt`
    /// sounds: the best match of a tenth of a second of it.
    int64_t Find(int64_t musicAt, int64_t from, int64_t to) const {
        int64_t best = from;
        double bestScore = -1;
        for (int64_t at = from; at < to; ++at) {
            double score = Fit(at, musicAt, Frames(0.1)).second;
            if (score > bestScore) bestScore = score, best = at;
        }
        return best;
    }
    /// The gain of the music started at frame `start` of the recording, over the 20 ms from `at`.
    double Gain(int64_t start, int64_t at) const { return Fit(at, at - start, Frames(0.02)).first; }
    /// The loudest sample between two frames.
    int Peak(int64_t from, int64_t to) const {
        int peak = 0;
        for (int64_t i = from * 2; i < to * 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(recorded.samples[i])));
        return peak;
    }
};

}  // namespace

TEST(SettingsMusicWave, MusicOffFadesToSilenceOverASecondAndOnPlaysMusic10000AgainFromItsStart) {
    TempDir dir;
    WriteFileBytes(dir.File("wave.conf"),
                   "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\nhrtf=false\n"
                   "[wave]\nfile=" +
                       dir.File("sound.wav") + "\n");
    WriteFileBytes(dir.File("s.txt"),
                   "3.0 click SettingButton\n"
                   "4.0 click Music_\n"    // off
                   "6.5 click Music_\n");  // on
    ZolvexRun run = RunZolvex("--headless --audio openal --frames 600 --data-dir " + dir.File("data") + " --script " +
                                  dir.File("s.txt") + " --trace " + dir.File("t.jsonl"),
                              "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + dir.File("wave.conf"));
    ASSERT_EQ(run.status, 0) << run.output;

    // The trace: the music stopped at the first click and started anew at the second.
    std::vector<TraceEvent> events = TraceFile(dir.File("t.jsonl")).Events();
    std::vector<double> plays, stops;
    for (const TraceEvent& e : events) {
        if (e["event"] == "sound.play" && e["group"] == "Music") {
            EXPECT_EQ(e["asset"], "Assets/GameMain/Sounds/BGM.ogg") << "music 10000";
            plays.push_back(e["time"].get<double>());
        }
        if (e["event"] == "sound.stop") stops.push_back(e["time"].get<double>());
    }
    ASSERT_EQ(plays.size(), 2u) << "the scene change's music and the switch's";
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0], 4.0, 0.05);
    EXPECT_NEAR(plays[1], 6.5, 0.05);

    Listening l;
    std::string error;
    ASSERT_TRUE(Decode(dir.File("sound.wav"), false, l.recorded, error)) << error;
    ASSERT_TRUE(Decode(std::string(ZOLVEX_SOURCE_DIR) + "/Assets/GameMain/Sounds/BGM.ogg", true, l.music, error)) << error;
    ASSERT_EQ(l.recorded.channels, 2);
    ASSERT_EQ(l.music.channels, 2);
    ASSERT_EQ(l.recorded.frequency, l.music.frequency);
    ASSERT_GE(l.recorded.Frames(), l.Frames(9.5)) << "the recording lasts the run";

    // Where the first music starts in the recording: its second 1.5 (past the fade-in) found
    // near where the trace puts it; the recording runs a little behind the game's clock.
    const int64_t firstAt = l.Find(l.Frames(1.5), l.Frames(1.5 + plays[0]), l.Frames(1.5 + plays[0] + 0.4)) - l.Frames(1.5);
    const double lag = static_cast<double>(firstAt) / l.Rate() - plays[0];
    ASSERT_GE(lag, 0.0);
    ASSERT_LT(lag, 0.4);
    auto [fullGain, match] = l.Fit(firstAt + l.Frames(1.2), l.Frames(1.2), l.Frames(2.5));
    EXPECT_GT(match, 0.99) << "the recording is the music";
    ASSERT_GT(fullGain, 0.5);

    // Switched off at 4.0: full until then, half way down half a second later, silent after a second.
    auto gainAt = [&](double seconds) { return l.Gain(firstAt, l.Frames(seconds + lag)) / fullGain; };
    EXPECT_NEAR(gainAt(3.8), 1.0, 0.03);
    for (double t : {0.25, 0.5, 0.75}) EXPECT_NEAR(gainAt(4.0 + t), 1.0 - t, 0.08) << t << " s after the switch";
    // The fade's end: the first 20 ms with no music left in them, about a second after its start.
    double fadeStart = 0, fadeEnd = 0;
    for (double t = 3.5; t < 6.0 && !fadeEnd; t += 0.01) {
        double gain = gainAt(t);
        if (!fadeStart && gain < 0.97) fadeStart = t;
        if (fadeStart && l.Peak(l.Frames(t + lag), l.Frames(t + lag + 0.02)) <= 2) fadeEnd = t;
    }
    ASSERT_GT(fadeStart, 0.0) << "the music never fades";
    ASSERT_GT(fadeEnd, 0.0) << "the music never falls silent";
    EXPECT_NEAR(fadeStart, 4.0, 0.1);
    EXPECT_NEAR(fadeEnd - fadeStart, 1.0, 0.1);
    EXPECT_LE(l.Peak(l.Frames(fadeEnd + lag), l.Frames(plays[1] + lag)), 2) << "silence until switched on";

    // Switched on at 6.5: the music's first samples again (once its file has loaded), fading in
    // over a second.
    const int64_t secondAt =
        l.Find(l.Frames(1.5), l.Frames(1.5 + plays[1] + lag - 0.05), l.Frames(1.5 + plays[1] + lag + 0.3)) - l.Frames(1.5);
    const double secondStart = static_cast<double>(secondAt) / l.Rate() - lag;
    EXPECT_GE(secondStart, plays[1] - 0.02);
    EXPECT_LT(secondStart, plays[1] + 0.25) << "soon after the switch";
    auto [againGain, again] = l.Fit(secondAt + l.Frames(1.2), l.Frames(1.2), l.Frames(2.0));
    EXPECT_GT(again, 0.99) << "music 10000 from its beginning";
    EXPECT_NEAR(againGain / fullGain, 1.0, 0.03);
    for (double t : {0.25, 0.5, 0.75})
        EXPECT_NEAR(l.Gain(secondAt, secondAt + l.Frames(t)) / fullGain, t, 0.08) << t << " s after switching on";
}
