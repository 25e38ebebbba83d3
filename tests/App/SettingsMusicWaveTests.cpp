// What a player hears when the settings screen's music switch goes off and on again: a headless
// run records the sound in game time (--record-sound), and the recording is read against the
// music file itself; a moment of the trace is the same moment of the recording. Switched off, the music's level falls linearly to silence over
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
    WriteFileBytes(dir.File("s.txt"),
                   "3.0 click SettingButton\n"
                   "4.0 click Music_\n"    // off
                   "6.5 click Music_\n");  // on
    constexpr int kFrames = 660;
    ZolvexRun run = RunZolvex("--headless --record-sound " + dir.File("sound.wav") + " --frames " + std::to_string(kFrames) +
                              " --data-dir " + dir.File("data") + " --script " + dir.File("s.txt") + " --trace " +
                              dir.File("t.jsonl"));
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
    ASSERT_EQ(l.recorded.Frames(), l.Frames(kFrames / 60.0)) << "the recording lasts the run's game time";

    // Where each music starts in the recording: its second 1.5 (past the fade-in) found a second
    // and a half after the sound sets in. (Its first hundredth of a second, quiet and fading in
    // from nothing, reads as silence.)
    auto onsetAfter = [&](int64_t from) -> int64_t {
        for (int64_t at = from; at + l.Frames(3.0) < l.recorded.Frames(); at += l.Frames(0.005))
            if (l.Peak(at, at + l.Frames(0.005)) > 2) return at;
        return -1;
    };
    auto startNear = [&](int64_t onset) {
        return l.Find(l.Frames(1.5), onset + l.Frames(1.4), onset + l.Frames(1.6)) - l.Frames(1.5);
    };
    const int64_t firstOnset = onsetAfter(0);
    ASSERT_GE(firstOnset, 0) << "no music at all";
    const int64_t firstAt = startNear(firstOnset);
    const auto fit = l.Fit(firstAt + l.Frames(2.0), l.Frames(2.0), l.Frames(1.5));
    const double fullGain = fit.first, match = fit.second;
    EXPECT_GT(match, 0.99) << "the recording is the music";
    ASSERT_GT(fullGain, 0.5);

    // The switch's moments found in the sound itself: the fade starts where the music's gain
    // first drops, and ends at the first 20 ms without it.
    auto seconds = [&](int64_t frame) { return static_cast<double>(frame) / l.Rate(); };
    auto gain = [&](int64_t start, double at) { return l.Gain(start, start + l.Frames(at)) / fullGain; };
    double fadeStart = 0, fadeEnd = 0;
    for (double t = 2.0; t < 9.0 && !fadeEnd; t += 0.01) {
        if (!fadeStart && gain(firstAt, t) < 0.97) fadeStart = t;
        if (fadeStart && l.Peak(firstAt + l.Frames(t), firstAt + l.Frames(t + 0.02)) <= 2) fadeEnd = t;
    }
    ASSERT_GT(fadeStart, 0.0) << "the music never fades";
    ASSERT_GT(fadeEnd, 0.0) << "the music never falls silent";
    EXPECT_GT(seconds(firstAt) + fadeStart, stops[0]) << "full until switched off";
    EXPECT_NEAR(seconds(firstAt) + fadeStart, stops[0], 0.06) << "fades from the click on";
    EXPECT_GE(fadeEnd - fadeStart, 0.9) << "over a second";
    EXPECT_LE(fadeEnd - fadeStart, 1.05) << "over a second";
    // Linear: a quarter, half and three quarters of the way through, that much of the level is gone.
    for (double part : {0.25, 0.5, 0.75})
        EXPECT_NEAR(gain(firstAt, fadeStart + part * (fadeEnd - fadeStart)), 1.0 - part, 0.1) << part << " of the fade";

    // Switched on: after the silence the music's first samples sound again, fading in.
    const int64_t onset = onsetAfter(firstAt + l.Frames(fadeEnd));
    ASSERT_GT(onset, 0) << "the music never comes back";
    EXPECT_GT(seconds(onset) - seconds(firstAt) - fadeEnd, 1.0) << "silent while the switch is off";
    const int64_t secondAt = startNear(onset);
    EXPECT_NEAR(seconds(secondAt), plays[1], 0.05) << "sounds again from the click on";
    EXPECT_LE(seconds(onset - secondAt), 0.05) << "music 10000 from its first sample";
    EXPECT_GE(seconds(onset - secondAt), -0.01) << "music 10000 from its first sample";
    auto [againGain, again] = l.Fit(secondAt + l.Frames(1.6), l.Frames(1.6), l.Frames(1.0));
    EXPECT_GT(again, 0.99) << "music 10000";
    EXPECT_NEAR(againGain / fullGain, 1.0, 0.03) << "faded in";
    EXPECT_GT(gain(secondAt, 0.5), 0.3) << "fading in";
    EXPECT_LT(gain(secondAt, 0.5), 0.65) << "fading in";
}
