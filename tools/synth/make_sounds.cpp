// Renders every sound the game loads and writes each as Ogg Vorbis.
//
//   make_sounds            write Assets/GameMain/Sounds/*.ogg (Assets relative to the working directory)
//   make_sounds --out DIR  write DIR/GameMain/Sounds/*.ogg instead (DIR stands for Assets; created as needed)
//   make_sounds --check    render into a scratch folder and compare with the files under Assets (or --out DIR);
//                          names each file that differs and exits 1, exits 0 when all match
//   make_sounds --help     the usage; any other argument prints the usage line on stderr and exits 2
//
// All randomness comes from fixed seeds, the encoder runs with fixed settings and a fixed stream
// serial per file, so a rerun produces byte-identical files. Loops (the engines and the music) are
// built periodic: every oscillator completes a whole number of cycles, every note or pulse that
// runs past the end wraps onto the start, and filters and delays run circularly.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Dsp.h"
#include "VorbisWriter.h"

using namespace Synth;

namespace {

// A Sound starts out at the effects rate, so the jingles and the music, which render at
// kMusicRate, must also set .rate; the value there is what the encoder and the printed duration
// use.
constexpr double kFxRate = 22050.0;
constexpr double kMusicRate = 44100.0;
// A peak of -1 dBFS is 10^(-1/20), about 0.891, so the writer's clamp to [-1, 1] does not touch a
// normalised sound.
constexpr double kPeakDb = -1.0;
constexpr float kFxQuality = 0.4f;
constexpr float kMusicQuality = 0.3f;

/// One finished sound, ready to encode.
struct Sound {
    // main reads channels[0] without a check, so a recipe must return at least one channel, and
    // the encoder rejects empty channels or channels of unequal length.
    std::vector<Buffer> channels;
    double rate = kFxRate;
    float quality = kFxQuality;
    // Tells main to run CheckSeam on the finished samples. Nothing about looping is written into
    // the Ogg file.
    bool loop = false;
};

// Guards conditions on the hand-written tables rather than on user input, so a failure ends the
// process by abort instead of returning a status. Unlike assert, it stays active when NDEBUG is
// defined.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "make_sounds: %s\n", what);
        std::abort();
    }
}

// Rounding to the nearest frame keeps a product that lands just under a whole number from losing a
// frame. For loops the result is the true period: 1.6 s at 22050 Hz is 35280 frames.
size_t Frames(double seconds, double rate) { return static_cast<size_t>(std::llround(seconds * rate)); }

/// Adds `value` at `index` of a loop buffer; indexes past either end wrap around.
void AddWrapped(Buffer& buffer, long long index, double value) {
    // The size is made signed first, because a negative index taken modulo an unsigned size would
    // be converted to a huge positive number. The remainder keeps the sign of the index, hence the
    // correction below: with 100 samples, index -3 lands on 97 and index 205 on 5. The buffer must
    // not be empty.
    const long long size = static_cast<long long>(buffer.size());
    long long i = index % size;
    if (i < 0) i += size;
    buffer[static_cast<size_t>(i)] += value;
}

/// Adds `value` at `index` of a one-shot buffer; indexes outside are dropped.
void AddClipped(Buffer& buffer, long long index, double value) {
    // A sound whose tail runs past the end of a one-shot simply loses that tail, so callers need
    // not shorten it themselves.
    if (index >= 0 && index < static_cast<long long>(buffer.size())) buffer[static_cast<size_t>(index)] += value;
}

double Rms(const Buffer& buffer) {
    double sum = 0.0;
    for (double x : buffer) sum += x * x;
    return buffer.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(buffer.size()));
}

// A silent buffer is left as it is, since dividing by its zero RMS would fill it with NaN.
void ScaleToRms(Buffer& buffer, double target) {
    double rms = Rms(buffer);
    if (rms > 0.0)
        for (double& x : buffer) x *= target / rms;
}

// Normalise works on a list of channels and takes decibels, so the buffer is moved into a
// one-element list and back, and the linear target is converted: 1.0 becomes 0 dB and gives a gain
// of 1 / peak. The target must be above zero for the logarithm.
void ScaleToPeak(Buffer& buffer, double target) {
    std::vector<Buffer> one{std::move(buffer)};
    Normalise(one, 20.0 * std::log10(target));
    buffer = std::move(one[0]);
}

// ---------------------------------------------------------------------------------------------
// Engine loops

/// A damped resonance excited by every combustion pulse.
struct Resonance {
    // Hertz in the engine and impact tables, but a multiple of the note's own frequency in
    // AddBell. In both uses tau is the time in seconds in which the partial falls to 1/e.
    double freq;
    double amp;
    double tau;
};

/// A steady partial at `order` times the firing frequency (0.5 = the crank's half order).
struct Partial {
    // The product of order and the firing count must be a whole number or RenderEngine aborts;
    // order 0.5 with 72 firings gives 36 cycles per loop.
    double order;
    double amp;
};

/// Shape of an engine drone loop.
struct EngineDef {
    double seconds = 1.6;
    int firings = 72;                  ///< firing pulses per loop; sets the firing frequency
    std::vector<double> cylinderGain;  ///< per-cylinder strength, repeating every size() pulses
    std::vector<Resonance> pulse;
    std::vector<Partial> drone;
    // The noise is high-passed at noiseLow and low-passed at noiseHigh. noiseLevel is its RMS
    // before the swell is applied, measured against pulses whose peak is 1.
    double noiseLow = 200.0, noiseHigh = 800.0, noiseLevel = 0.2;
    double lowPass = 2000.0;
    double timingJitter = 0.0004;  ///< seconds, per pulse
    double gainJitter = 0.1;       ///< relative, per pulse
    uint64_t seed = 1;
};

// Layers pulses, breath noise and steady partials into one period of a loop, then darkens the sum.
// Levels are relative to a pulse peak of 1, as main sets the final loudness. All random values
// come from one generator in a fixed order (pulse jitter, noise, partial phases, wobble phases),
// so adding or removing a draw changes everything drawn after it and with it the file's bytes.
Buffer RenderEngine(const EngineDef& def) {
    const double rate = kFxRate;
    const size_t frames = Frames(def.seconds, rate);
    // A pattern that does not divide the firing count would be cut short at the seam and restart
    // out of turn. With 72 firings, four gains repeat 18 times. The pattern must also hold at
    // least one gain, as its size is the divisor here.
    Require(def.firings % static_cast<int>(def.cylinderGain.size()) == 0, "engine cylinder pattern must divide the firing count");
    Rng rng(def.seed);
    // Derived from the rounded frame count, not from def.seconds, so the firings fill the buffer
    // exactly. It may be fractional: 35280 / 72 is 490 frames, but 33075 / 80 is 413.4375, and
    // keeping the fraction stops the later pulses from drifting.
    const double period = static_cast<double>(frames) / def.firings;

    // Combustion pulses with per-pulse timing and strength jitter; each pulse index is used once
    // per loop, so the roughness repeats exactly with the loop.
    Buffer pulses(frames, 0.0);
    double longestTau = 0.0;
    for (const Resonance& r : def.pulse) longestTau = std::max(longestTau, r.tau);
    // A pulse is followed for eight time constants of its slowest resonance, where it has fallen
    // to e^-8, about 0.0003. With a tau of 0.010 s that is about 1764 frames, several firing
    // periods, so neighbouring pulses overlap and add up.
    const long long pulseFrames = static_cast<long long>(longestTau * 8.0 * rate);
    for (int i = 0; i < def.firings; ++i) {
        const double gain =
            def.cylinderGain[static_cast<size_t>(i) % def.cylinderGain.size()] * (1.0 + def.gainJitter * rng.Bipolar());
        // Jitter of 0.0004 s is up to 8.8 frames either way, so the first pulse can start before
        // frame 0. AddWrapped then places its opening at the end of the loop, where it belongs
        // when the loop repeats.
        const double start = i * period + def.timingJitter * rate * rng.Bipolar();
        // The pulse starts between two frames, so writing begins at the next whole one and t keeps
        // the difference. A start of 489.3 gives first = 490 and an initial t of 0.7 frames, which
        // preserves jitter finer than a frame and keeps t from going negative, where the decay
        // would grow.
        const long long first = static_cast<long long>(std::ceil(start));
        for (long long k = 0; k < pulseFrames; ++k) {
            const double t = (static_cast<double>(first + k) - start) / rate;
            double v = 0.0;
            for (const Resonance& r : def.pulse) v += r.amp * std::exp(-t / r.tau) * std::sin(kTwoPi * r.freq * t);
            // The factor with 0.0006 s eases the pulse in, so that it does not begin with a sharp
            // corner.
            AddWrapped(pulses, first + k, gain * (1.0 - std::exp(-t / 0.0006)) * v);
        }
    }
    // Overlap and jitter make the raw peak unpredictable, so it is set to 1 here, before the noise
    // and partials are added at levels chosen against it.
    ScaleToPeak(pulses, 1.0);

    // Exhaust breath: band-limited noise that swells right after each firing.
    Buffer noise(frames);
    for (double& x : noise) x = rng.Bipolar();
    Biquad noiseHp, noiseLp;
    noiseHp.SetHighPass(rate, def.noiseLow, 0.707);
    noiseLp.SetLowPass(rate, def.noiseHigh, 0.707);
    // The lambda holds the filters by reference, so the state left by the first pass carries into
    // the second. The first output sample is thus filtered as if the end of the buffer had just
    // played. Scaling to RMS follows because filtering removes much of the noise's energy.
    ProcessCircular(noise, [&](double x) { return noiseLp.Process(noiseHp.Process(x)); });
    ScaleToRms(noise, def.noiseLevel);

    std::vector<double> dronePhase;
    for (const Partial& p : def.drone) {
        // The comparison is exact, which suits orders such as 0.5 or 3 that binary floating point
        // holds without error.
        const double cycles = p.order * def.firings;
        Require(cycles == std::floor(cycles), "engine partial must complete whole cycles per loop");
        // A fixed phase offset does not disturb periodicity, so each partial may start anywhere in
        // its cycle.
        dronePhase.push_back(kTwoPi * rng.Uniform());
    }
    const double wobblePhaseA = kTwoPi * rng.Uniform(), wobblePhaseB = kTwoPi * rng.Uniform();

    Buffer out(frames, 0.0);
    for (size_t n = 0; n < frames; ++n) {
        const double loopPos = static_cast<double>(n) / static_cast<double>(frames);
        // Position within the current firing period, from 0 up to 1, taken from the even grid
        // without the pulses' jitter. It makes the noise gain 1.0 at a firing and lets it sink to
        // 0.3 + 0.7 * e^-5, about 0.305, just before the next.
        const double firingPos = std::fmod(static_cast<double>(n), period) / period;
        double v = pulses[n] + noise[n] * (0.3 + 0.7 * std::exp(-firingPos * 5.0));
        for (size_t p = 0; p < def.drone.size(); ++p)
            v += def.drone[p].amp * std::sin(kTwoPi * def.drone[p].order * def.firings * loopPos + dronePhase[p]);
        // Slow unevenness of the idle; 3 and 7 whole cycles per loop.
        const double wobble =
            1.0 + 0.05 * std::sin(kTwoPi * 3.0 * loopPos + wobblePhaseA) + 0.04 * std::sin(kTwoPi * 7.0 * loopPos + wobblePhaseB);
        out[n] = v * wobble;
    }
    // Two second-order sections in series fall off more steeply than one. The second sits 1.6
    // times higher, at 3040 Hz for a lowPass of 1900, and both run circularly to keep the seam.
    Biquad lp1, lp2;
    lp1.SetLowPass(rate, def.lowPass, 0.707);
    lp2.SetLowPass(rate, def.lowPass * 1.6, 0.707);
    ProcessCircular(out, [&](double x) { return lp2.Process(lp1.Process(x)); });
    // RemoveDc would not do here: it filters from silence, so the start of the loop would no
    // longer follow from its end. Subtracting a constant leaves the step across the seam
    // unchanged.
    RemoveMean(out);
    return out;
}

// The partials at orders 0.5, 1, 2 and 3 complete 36, 72, 144 and 216 cycles in the loop, so they
// pass the whole-cycle check. Changing the firing count or the length moves the pitch, which is
// firings / seconds.
Sound PlayerEngine() {
    // Deep, throaty four-cylinder: 45 Hz firing, strong fundamental and half order, dark pulses.
    EngineDef def{
        .seconds = 1.6,
        .firings = 72,
        .cylinderGain = {1.0, 0.84, 0.95, 0.78},
        .pulse = {{105.0, 1.0, 0.010}, {250.0, 0.6, 0.006}, {610.0, 0.3, 0.0035}, {1350.0, 0.1, 0.002}},
        .drone = {{0.5, 0.18}, {1.0, 0.55}, {2.0, 0.28}, {3.0, 0.12}},
        .noiseLow = 150.0,
        .noiseHigh = 700.0,
        .noiseLevel = 0.22,
        .lowPass = 1900.0,
        .timingJitter = 0.0004,
        .gainJitter = 0.1,
        .seed = 0xD1D1E0001ull,
    };
    return {.channels = {RenderEngine(def)}, .loop = true};
}

// The two gains alternate 40 times over the 80 firings. The length of 1.5 s is 33075 frames at the
// effects rate, which does not divide evenly by 80, so the firings fall between frames.
Sound RivalEngine() {
    // Thinner, buzzier twin: 53.3 Hz firing, little fundamental, nasal mid resonances, raspy breath.
    EngineDef def{
        .seconds = 1.5,
        .firings = 80,
        .cylinderGain = {1.0, 0.88},
        .pulse = {{330.0, 1.0, 0.004}, {820.0, 0.6, 0.003}, {1900.0, 0.25, 0.0015}},
        .drone = {{1.0, 0.18}, {2.0, 0.3}, {4.0, 0.12}},
        .noiseLow = 800.0,
        .noiseHigh = 2800.0,
        .noiseLevel = 0.15,
        .lowPass = 3200.0,
        .timingJitter = 0.0003,
        .gainJitter = 0.08,
        .seed = 0xC1C1E0002ull,
    };
    return {.channels = {RenderEngine(def)}, .loop = true};
}

// ---------------------------------------------------------------------------------------------
// One-shot car effects

/// Adds a short band-passed noise grain (debris, crunch) starting at `at` seconds.
void AddGrain(Buffer& out, double rate, Rng& rng, double at, double tau, double freq, double q, double gain) {
    // A new filter for each grain starts from silence, so no grain rings on into the next.
    Biquad bp;
    bp.SetBandPass(rate, freq, q);
    const long long start = static_cast<long long>(at * rate);
    // Six time constants take the grain down to e^-6, about 0.25 percent. The noise is drawn even
    // for samples that AddClipped drops, so a grain uses up the same amount of the shared random
    // sequence wherever it falls.
    const long long count = static_cast<long long>(tau * 6.0 * rate);
    for (long long k = 0; k < count; ++k)
        AddClipped(out, start + k, gain * bp.Process(rng.Bipolar()) * std::exp(-(k / rate) / tau));
}

Sound Explosion() {
    const double rate = kFxRate;
    Buffer out(Frames(1.2, rate), 0.0);
    Rng rng(0xE5E5E0005ull);
    Biquad rumbleLp, crackHp;
    crackHp.SetHighPass(rate, 600.0, 0.707);
    double boomPhase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The pitch falls from 107 Hz towards 32 Hz, so the phase is accumulated step by step.
        // Computing sin(2 * pi * f * t) with a changing f would bend the pitch wrongly, because
        // the change would also act on the time already elapsed.
        boomPhase = Advance(boomPhase, (32.0 + 75.0 * std::exp(-t / 0.09)) / rate);
        const double boom =
            AttackDecay(t, 0.004, 0.38) * (std::sin(kTwoPi * boomPhase) + 0.3 * std::sin(2.0 * kTwoPi * boomPhase));
        // New coefficients cost a sine and a cosine, so the cutoff, falling from 2760 Hz towards
        // 160 Hz, is updated once in 32 samples. The filter's memory survives the change. Sample 0
        // is included, as an unset Biquad would pass the noise through unfiltered.
        if (i % 32 == 0) rumbleLp.SetLowPass(rate, 160.0 + 2600.0 * std::exp(-t / 0.22), 0.9);
        const double rumble = rumbleLp.Process(rng.Bipolar()) * AttackDecay(t, 0.006, 0.42);
        const double crack = crackHp.Process(rng.Bipolar()) * std::exp(-t / 0.015);
        out[i] = 0.9 * boom + 1.4 * rumble + 0.7 * crack;
    }
    for (int g = 0; g < 45; ++g) {
        // Raising the uniform value to 1.6 crowds the debris towards the blast: a draw of 0.5
        // becomes 0.33 and places the grain at about 0.32 s rather than 0.465 s. Later grains are
        // also quieter.
        const double at = 0.04 + 0.85 * std::pow(rng.Uniform(), 1.6);
        AddGrain(out, rate, rng, at, rng.Range(0.002, 0.007), rng.Range(1800.0, 5000.0), 2.0,
                 0.45 * rng.Range(0.2, 1.0) * std::exp(-at / 0.35));
    }
    // The fade comes last because the high-pass has memory and would bring back a non-zero ending
    // after it. In this order the last sample is exactly zero.
    RemoveDc(out, rate);
    FadeOutTail(out, rate, 0.08);
    return {.channels = {std::move(out)}};
}

Sound CarImpact() {
    const double rate = kFxRate;
    Buffer out(Frames(0.4, rate), 0.0);
    Rng rng(0xB0B0E0006ull);
    const std::array<Resonance, 7> panel{{{415.0, 1.0, 0.09},
                                          {690.0, 0.8, 0.07},
                                          {1180.0, 0.7, 0.05},
                                          {1730.0, 0.55, 0.04},
                                          {2390.0, 0.45, 0.03},
                                          {3170.0, 0.35, 0.022},
                                          {4260.0, 0.25, 0.015}}};
    // The main hit, then two smaller ones as the panels crumple.
    const std::array<std::pair<double, double>, 3> strikes{{{0.0, 1.0}, {0.034, 0.6}, {0.071, 0.35}}};
    // Every strike rings all seven modes again with its own detuning of up to 3 percent and a
    // random phase, so the later hits are not plain scaled copies of the first.
    for (const auto& [at, strikeGain] : strikes)
        for (const Resonance& mode : panel) {
            const double freq = mode.freq * rng.Range(0.97, 1.03), phase = kTwoPi * rng.Uniform();
            for (size_t i = static_cast<size_t>(at * rate); i < out.size(); ++i) {
                const double t = static_cast<double>(i) / rate - at;
                out[i] += 0.35 * strikeGain * mode.amp * std::exp(-t / mode.tau) * std::sin(kTwoPi * freq * t + phase);
            }
        }
    double thumpPhase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The thump glides from 110 Hz down to 60 Hz, again through an accumulated phase.
        thumpPhase = Advance(thumpPhase, (60.0 + 50.0 * std::exp(-t / 0.03)) / rate);
        out[i] += 0.9 * AttackDecay(t, 0.002, 0.06) * std::sin(kTwoPi * thumpPhase);
        out[i] += 0.8 * rng.Bipolar() * std::exp(-t / 0.004);
    }
    for (int g = 0; g < 30; ++g) {
        // Grains start within the first 0.2 s, so the factor 1 - at / 0.25 in their gain runs from
        // 1 down to 0.2 and cannot turn negative.
        const double at = 0.2 * std::pow(rng.Uniform(), 1.5);
        AddGrain(out, rate, rng, at, rng.Range(0.002, 0.008), rng.Range(1500.0, 4500.0), 1.5,
                 rng.Range(0.3, 1.0) * (1.0 - at / 0.25));
    }
    RemoveDc(out, rate);
    FadeOutTail(out, rate, 0.05);
    return {.channels = {std::move(out)}};
}

Sound BrakeScreech() {
    const double rate = kFxRate, length = 0.6;
    Buffer out(Frames(length, rate), 0.0);
    Rng rng(0xB4A4E0007ull);
    Biquad hissBp, airHp;
    hissBp.SetBandPass(rate, 2600.0, 1.2);
    airHp.SetHighPass(rate, 4500.0, 0.707);
    // The three starting phases are separate declarators, evaluated from left to right, so the
    // order of the draws is fixed.
    const double wobA = kTwoPi * rng.Uniform(), wobB = kTwoPi * rng.Uniform(), wobC = kTwoPi * rng.Uniform();
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The squeal drifts down and wavers as the tyre alternately grips and slides.
        const double wobble = 45.0 * std::sin(kTwoPi * 9.3 * t + wobA) + 25.0 * std::sin(kTwoPi * 15.7 * t + wobB) +
                              12.0 * std::sin(kTwoPi * 23.1 * t + wobC);
        // The three wobble terms add up to at most 82 Hz, so the squeal stays between about 978 Hz
        // and 1262 Hz over the 0.6 s.
        phase = Advance(phase, (1180.0 - 200.0 * t + wobble) / rate);
        const double tone =
            std::sin(kTwoPi * phase) + 0.35 * std::sin(2.0 * kTwoPi * phase) + 0.12 * std::sin(3.0 * kTwoPi * phase);
        // The inner bracket runs from 0 to 1, so the tone's level moves between 1.0 and 0.7 at 31
        // Hz. The noise layers are not affected.
        const double chatter = 1.0 - 0.3 * (0.5 + 0.5 * std::sin(kTwoPi * 31.0 * t));
        // The closing ramp joins without a step: at t = 0.32 s, (0.6 - 0.32) / 0.28 is 1, so the
        // ramp begins at full level and reaches zero at the end of the buffer.
        const double env = SmoothRamp(t / 0.03) * (t > 0.32 ? SmoothRamp((length - t) / 0.28) : 1.0);
        out[i] = env * (0.6 * tone * chatter + 0.6 * hissBp.Process(rng.Bipolar()) + 0.08 * airHp.Process(rng.Bipolar()));
    }
    RemoveDc(out, rate);
    FadeOutTail(out, rate, 0.02);
    return {.channels = {std::move(out)}};
}

Sound Landing() {
    const double rate = kFxRate;
    Buffer out(Frames(0.35, rate), 0.0);
    Rng rng(0xF1F1E0008ull);
    Biquad bodyLp, clunkBp;
    bodyLp.SetLowPass(rate, 320.0, 0.8);
    clunkBp.SetBandPass(rate, 950.0, 2.5);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        phase = Advance(phase, (40.0 + 55.0 * std::exp(-t / 0.035)) / rate);
        // The thud glides from 95 Hz down to 40 Hz with a quieter octave on top. For the clunk
        // further down, AttackDecay returns 0 for negative time, which keeps the rebound knock
        // silent until 0.055 s.
        const double thud = AttackDecay(t, 0.0015, 0.1) * (std::sin(kTwoPi * phase) + 0.25 * std::sin(2.0 * kTwoPi * phase));
        const double body = bodyLp.Process(rng.Bipolar()) * AttackDecay(t, 0.001, 0.05);
        // Suspension clunk at touchdown and a smaller rebound knock.
        const double clunk = clunkBp.Process(rng.Bipolar()) * (std::exp(-t / 0.018) + 0.5 * AttackDecay(t - 0.055, 0.001, 0.012));
        out[i] = thud + 2.2 * body + 0.9 * clunk;
    }
    RemoveDc(out, rate);
    FadeOutTail(out, rate, 0.04);
    return {.channels = {std::move(out)}};
}

// ---------------------------------------------------------------------------------------------
// Finish jingles

/// Adds a brass-like note (two detuned saws through an envelope-following low-pass).
void AddBrass(Buffer& out, double rate, double start, double end, double midi, double gain) {
    // The note is written for 0.25 s past `end`, during which it dies away with a time constant of
    // 0.07 s. Callers must allow for that tail, though the loop stops at the end of the buffer in
    // any case.
    const double freq = MidiToHz(midi), release = 0.25;
    // The two saws lie about 8 cents below and above the note. For note 72, at 523 Hz, they differ
    // by 4.9 Hz, which is heard as a slow beating; the unequal starting phases below keep them
    // from starting in step.
    const std::array<double, 2> detune{0.9953, 1.0047};
    std::array<double, 2> phase{0.0, 0.37};
    Biquad lp;
    const size_t first = static_cast<size_t>(start * rate);
    const size_t last = std::min(out.size(), static_cast<size_t>((end + release) * rate));
    for (size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i) / rate - start, held = end - start;
        const double vibrato = 1.0 + 0.0025 * SmoothRamp((t - 0.2) / 0.2) * std::sin(kTwoPi * 5.5 * t);
        // Runs from 0.25 up to 1 at 20 ms and back towards 0.25. The cutoff therefore peaks at 8.5
        // times the note's frequency and settles at 3.25 times, so the tone opens with the attack
        // and then mellows, at the same ratio for every pitch.
        const double bright = 0.25 + 0.75 * AttackDecay(t, 0.02, 0.18);
        // Counted from the note's own first sample, so the filter is set before it is used.
        // Testing i alone would leave up to 15 samples unfiltered when a note starts off the
        // 16-sample grid.
        if ((i - first) % 16 == 0) lp.SetLowPass(rate, freq * (1.5 + 7.0 * bright), 1.0);
        double v = 0.0;
        for (size_t d = 0; d < detune.size(); ++d) {
            const double dt = freq * detune[d] * vibrato / rate;
            phase[d] = Advance(phase[d], dt);
            v += Saw(phase[d], dt);
        }
        double env = std::min(1.0, t / 0.015) * (0.8 + 0.2 * std::exp(-t / 0.1));
        if (t > held) env *= std::exp(-(t - held) / 0.07);
        out[i] += gain * env * lp.Process(v);
    }
}

/// Adds a glockenspiel-like struck note.
void AddBell(Buffer& out, double rate, double start, double midi, double gain) {
    const double freq = MidiToHz(midi);
    // The first number in each entry is a ratio to the note, not a frequency in hertz. Most of the
    // ratios are not whole, which gives the metallic colour, and the higher partials die sooner.
    // Partials at or above 0.45 of the rate are skipped, as they would approach the limit beyond
    // which they alias; at note 96, 2093 Hz, the top one is 18690 Hz and still sounds.
    const std::array<Resonance, 4> partials{{{1.0, 1.0, 0.6}, {2.76, 0.5, 0.25}, {5.40, 0.25, 0.12}, {8.93, 0.12, 0.06}}};
    for (size_t i = static_cast<size_t>(start * rate); i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate - start;
        double v = 0.0;
        for (const Resonance& p : partials)
            if (freq * p.freq < rate * 0.45) v += p.amp * std::exp(-t / p.tau) * std::sin(kTwoPi * freq * p.freq * t);
        out[i] += gain * std::min(1.0, t / 0.001) * v;
    }
}

Sound FinishFanfare() {
    const double rate = kMusicRate;
    Buffer out(Frames(1.5, rate), 0.0);
    Rng rng(0xFA0AE0001ull);
    // Rising G-C-E-G pickup into a held C major chord.
    const std::array<double, 4> pickup{67.0, 72.0, 76.0, 79.0};
    for (size_t k = 0; k < pickup.size(); ++k) {
        // The pickup notes are 0.09 s apart, so the chord at 0.36 s falls where a fifth note
        // would. Each brass note has a bell an octave above it.
        const double at = 0.09 * static_cast<double>(k);
        AddBrass(out, rate, at, at + 0.07, pickup[k], 0.22);
        AddBell(out, rate, at, pickup[k] + 12.0, 0.12);
    }
    const double chordAt = 0.36;
    // The chord is held to 1.12 s and its release is written up to 1.37 s, just before the closing
    // fade begins at 1.38 s.
    for (double note : {72.0, 76.0, 79.0, 84.0}) AddBrass(out, rate, chordAt, 1.12, note, 0.2);
    AddBrass(out, rate, chordAt, 1.12, 60.0, 0.16);
    const std::array<double, 4> sparkle{84.0, 88.0, 91.0, 96.0};
    for (size_t k = 0; k < sparkle.size(); ++k) AddBell(out, rate, chordAt + 0.06 * static_cast<double>(k), sparkle[k], 0.1);

    // Cymbal and timpani-like hit under the chord.
    Biquad cymbalHp;
    cymbalHp.SetHighPass(rate, 5000.0, 0.707);
    for (size_t i = static_cast<size_t>(chordAt * rate); i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate - chordAt;
        out[i] += 0.22 * cymbalHp.Process(rng.Bipolar()) * AttackDecay(t, 0.002, 0.45);
        out[i] += 0.35 * AttackDecay(t, 0.003, 0.25) * std::sin(kTwoPi * 65.4 * t);
    }
    RemoveDc(out, rate);
    FadeOutTail(out, rate, 0.12);
    return {.channels = {std::move(out)}, .rate = rate};
}

Sound FinishCheer() {
    const double rate = kMusicRate, length = 1.5;
    const size_t frames = Frames(length, rate);
    Rng rng(0xC4EEE0002ull);

    // A crowd of voices shouting a rising then falling "yeah", each through its own vowel formants.
    Buffer voices(frames, 0.0);
    for (int v = 0; v < 48; ++v) {
        const double onset = rng.Range(0.0, 0.3);
        // Picks a lower or a higher voice with equal chance. One Range call runs in either case,
        // so the choice does not shift the random values the rest of the voice receives.
        const double pitch = rng.Uniform() < 0.5 ? rng.Range(140.0, 220.0) : rng.Range(230.0, 420.0);
        const double held = rng.Range(0.7, 1.15), gain = rng.Range(0.4, 1.0), rise = rng.Range(0.08, 0.25);
        const double vibRate = rng.Range(4.5, 7.0), vibDepth = rng.Range(0.01, 0.03), vibPhase = kTwoPi * rng.Uniform();
        Biquad f1, f2, f3;
        f1.SetBandPass(rate, rng.Range(650.0, 850.0), 4.0);
        f2.SetBandPass(rate, rng.Range(1100.0, 1700.0), 5.0);
        f3.SetBandPass(rate, rng.Range(2400.0, 2900.0), 6.0);
        double phase = rng.Uniform();
        // The latest voice could last until 0.3 + 1.15 + 0.3 = 1.75 s, past the 1.5 s buffer,
        // hence the limit.
        const size_t last = std::min(frames, static_cast<size_t>((onset + held + 0.3) * rate));
        for (size_t i = static_cast<size_t>(onset * rate); i < last; ++i) {
            const double t = static_cast<double>(i) / rate - onset;
            // SmoothRamp clamps outside 0..1, so the fall waits until the rise is over. A 200 Hz
            // voice climbs to 250 Hz and then sinks towards 220 Hz.
            const double glide = 1.0 + 0.25 * SmoothRamp(t / rise) - 0.15 * SmoothRamp((t - rise) / held);
            const double dt = pitch * glide * (1.0 + vibDepth * std::sin(kTwoPi * vibRate * t + vibPhase)) / rate;
            phase = Advance(phase, dt);
            const double source = Saw(phase, dt) + 0.3 * rng.Bipolar();
            // The three formants filter the same source side by side and are summed. In series,
            // each would remove the band that the next one needs.
            const double y = f1.Process(source) + 0.6 * f2.Process(source) + 0.25 * f3.Process(source);
            const double env = SmoothRamp(t / 0.08) * (t > held ? std::exp(-(t - held) / 0.07) : 1.0);
            voices[i] += gain * env * y;
        }
    }
    // The sum of 48 random voices has no predictable level, so it is fixed at an RMS of 1. The
    // bed's 0.45 and the gains of the whistles and claps are chosen against that.
    ScaleToRms(voices, 1.0);

    Buffer bed(frames, 0.0);
    Biquad bedHp, bedLp;
    bedHp.SetHighPass(rate, 400.0, 0.707);
    bedLp.SetLowPass(rate, 3500.0, 0.707);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double swell = SmoothRamp(t / 0.3) * (t > 0.9 ? SmoothRamp((length - t) / 0.6) : 1.0);
        bed[i] = swell * bedLp.Process(bedHp.Process(rng.Bipolar()));
    }
    ScaleToRms(bed, 0.45);

    Buffer extras(frames, 0.0);
    for (double whistleAt : {0.15, 0.55}) {
        double phase = 0.0;
        const double held = 0.45;
        for (size_t i = static_cast<size_t>(whistleAt * rate); i < frames; ++i) {
            const double t = static_cast<double>(i) / rate - whistleAt;
            if (t > held) break;
            // One half sine drives both pitch and loudness: the whistle glides from 2100 Hz to
            // about 2900 Hz and back, and is silent at both ends, so it starts and stops without a
            // click.
            const double freq = 2100.0 + 800.0 * std::sin(kPi * t / held) + 40.0 * std::sin(kTwoPi * 7.0 * t);
            phase = Advance(phase, freq / rate);
            extras[i] += 0.5 * std::sin(kPi * t / held) * std::sin(kTwoPi * phase);
        }
    }
    // Three grains 11 ms apart make up one clap. The last possible clap ends near 1.3 s, within
    // the buffer.
    for (int c = 0; c < 40; ++c) {
        const double at = rng.Range(0.1, 1.25), gain = rng.Range(0.5, 1.0);
        for (double burst : {0.0, 0.011, 0.022}) AddGrain(extras, rate, rng, at + burst, 0.005, 1300.0, 1.2, 1.6 * gain);
    }

    Buffer out(frames, 0.0);
    for (size_t i = 0; i < frames; ++i) out[i] = voices[i] + bed[i] + extras[i];
    RemoveDc(out, rate);
    FadeOutTail(out, rate, 0.25);
    return {.channels = {std::move(out)}, .rate = rate};
}

// ---------------------------------------------------------------------------------------------
// Background music: 16 bars of 4/4 at 128 BPM, exactly 30 s, looping at the bar line.

constexpr double kBpm = 128.0;
// The chord and melody tables are sized by this, while Music() places the second section at bar 8
// and the first fill at bar 7 by literal numbers, so a change here has to be carried through
// there.
constexpr int kBars = 16;
// 0.46875 s, which is 20671.875 frames at the music rate. As a beat is not a whole number of
// frames, positions must be computed from the loop's start and rounded once, not built up from a
// rounded beat.
constexpr double kBeatSeconds = 60.0 / kBpm;

// Both sides must have the same length; PingPong and the final mix index the two with one counter.
struct Stereo {
    Buffer left, right;
};

/// Adds a mono note to a loop bus at `beat`, panned with constant power (-1 left .. +1 right).
void Mix(Stereo& bus, const Buffer& note, double beat, double gain, double pan) {
    // The beat counts from the start of the loop, so rounding errors do not add up: beat 1 is
    // frame 20672 and beat 64 would be exactly 1323000, the loop length. A note that rings past
    // the end continues at the start through AddWrapped.
    const long long start = std::llround(beat * kBeatSeconds * kMusicRate);
    // Maps pan -1..1 to an angle of 0 to 90 degrees. Centre gives 0.707 of the gain on both sides,
    // and the squares of the two gains always add up to gain squared, so panning does not change
    // the power.
    const double angle = (pan + 1.0) * kPi / 4.0;
    const double gl = gain * std::cos(angle), gr = gain * std::sin(angle);
    for (size_t k = 0; k < note.size(); ++k) {
        AddWrapped(bus.left, start + static_cast<long long>(k), gl * note[k]);
        AddWrapped(bus.right, start + static_cast<long long>(k), gr * note[k]);
    }
}

/// Stereo echo with the repeats alternating sides, run circularly so the loop seam is clean.
void PingPong(Stereo& bus, double delayBeats, double feedback, double wet) {
    // The delay in whole frames, which must be at least 1 because it is the modulus of the ring
    // position. At 0.75 beats it is 15504 frames.
    const size_t delay = static_cast<size_t>(std::llround(delayBeats * kBeatSeconds * kMusicRate));
    // Copies of the dry signal are needed because the second lap overwrites the bus while the echo
    // lines must still be fed from the unprocessed input.
    const Buffer dryL = bus.left, dryR = bus.right;
    Buffer lineL(delay, 0.0), lineR(delay, 0.0);
    size_t pos = 0;
    // The first lap writes no output and just fills the delay lines. Neither the lines nor pos is
    // reset before the second, so the opening of the loop receives the echoes of its ending.
    for (int lap = 0; lap < 2; ++lap)
        for (size_t i = 0; i < dryL.size(); ++i) {
            const double echoL = lineL[pos], echoR = lineR[pos];
            // The slot is read before it is overwritten, so the value read is one delay old. Both
            // input sides enter the left line, and each line feeds the other: with feedback 0.35,
            // a hit repeats on the left at 1, on the right at 0.35 and on the left again at
            // 0.1225, all then scaled by wet.
            lineL[pos] = 0.5 * (dryL[i] + dryR[i]) + feedback * echoR;
            lineR[pos] = feedback * echoL;
            pos = (pos + 1) % delay;
            if (lap == 1) {
                bus.left[i] = dryL[i] + wet * echoL;
                bus.right[i] = dryR[i] + wet * echoR;
            }
        }
}

Buffer Kick() {
    const double rate = kMusicRate, length = 0.32;
    Buffer out(Frames(length, rate));
    // The kick has its own generator, so its length and design do not affect the random values
    // drawn by the other drums. Music() renders it once and reuses it for all beats.
    Rng rng(0x4B1C4ull);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        phase = Advance(phase, (46.0 + 120.0 * std::exp(-t / 0.028)) / rate);
        const double body = AttackDecay(t, 0.0008, 0.14) * std::sin(kTwoPi * phase);
        // The tanh flattens the body for a denser sound, holding it within about 0.885, while the
        // 1.5 ms noise click is added afterwards and keeps its sharpness.
        out[i] = std::tanh(1.4 * body) + 0.25 * rng.Bipolar() * std::exp(-t / 0.0015);
    }
    FadeOutTail(out, rate, 0.07);
    return out;
}

// Takes the caller's generator, so each hit has different noise, and the number of hits before it
// decides which values it gets.
Buffer Snare(Rng& rng) {
    const double rate = kMusicRate;
    Buffer out(Frames(0.22, rate));
    Biquad hp, lp;
    hp.SetHighPass(rate, 1500.0, 0.707);
    lp.SetLowPass(rate, 9000.0, 0.707);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double tone = 0.55 * std::exp(-t / 0.045) * std::sin(kTwoPi * 190.0 * t) +
                            0.25 * std::exp(-t / 0.03) * std::sin(kTwoPi * 330.0 * t);
        out[i] = tone + 0.9 * AttackDecay(t, 0.0005, 0.065) * lp.Process(hp.Process(rng.Bipolar()));
    }
    FadeOutTail(out, rate, 0.04);
    return out;
}

Buffer Clap(Rng& rng) {
    const double rate = kMusicRate;
    Buffer out(Frames(0.2, rate));
    Biquad bp;
    bp.SetBandPass(rate, 1200.0, 0.9);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // A soft tail lies under three 5 ms bursts. When the second burst adds 1 at 11 ms, the
        // first has fallen to e^-2.2, about 0.11, so they are heard as separate hands.
        double env = 0.6 * std::exp(-t / 0.05);
        for (double burst : {0.0, 0.011, 0.022})
            if (t >= burst) env += std::exp(-(t - burst) / 0.005);
        out[i] = env * bp.Process(rng.Bipolar());
    }
    FadeOutTail(out, rate, 0.04);
    return out;
}

/// Metallic cymbal: six detuned square waves and noise, high-passed; `tau` sets closed/open/crash.
Buffer Cymbal(Rng& rng, double tau, double length, double highPass) {
    const double rate = kMusicRate;
    const std::array<double, 6> freqs{205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    std::array<double, 6> phase{};
    // Random starting phases, together with fresh noise, make every hit slightly different.
    for (double& p : phase) p = rng.Uniform();
    Buffer out(Frames(length, rate));
    Biquad hp1, hp2;
    hp1.SetHighPass(rate, highPass, 0.707);
    hp2.SetHighPass(rate, highPass, 0.707);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double metal = 0.0;
        for (size_t k = 0; k < freqs.size(); ++k) {
            const double dt = freqs[k] * 1.7 / rate;
            phase[k] = Advance(phase[k], dt);
            metal += Square(phase[k], dt);
        }
        out[i] = AttackDecay(t, 0.0005, tau) * hp2.Process(hp1.Process(0.15 * metal + 0.8 * rng.Bipolar()));
    }
    // Half the length limits the fade for the shortest hits: a closed hat of 0.08 s fades over
    // 0.04 s rather than 0.05 s.
    FadeOutTail(out, rate, std::min(0.05, length * 0.5));
    return out;
}

Buffer Bass(double midi, double seconds) {
    const double rate = kMusicRate, freq = MidiToHz(midi);
    // The extra 0.03 s holds the release ramp, which goes from 1 at `seconds` to 0 at the end, so
    // no further fade is needed. Music() asks for 0.197 s, and with the release a note still ends
    // before the next eighth, 0.234 s later.
    Buffer out(Frames(seconds + 0.03, rate));
    Biquad lp;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate, dt = freq / rate;
        if (i % 16 == 0) lp.SetLowPass(rate, 220.0 + 1500.0 * std::exp(-t / 0.07), 1.3);
        phase = Advance(phase, dt);
        double env = std::min(1.0, t / 0.003);
        if (t > seconds) env *= SmoothRamp(1.0 - (t - seconds) / 0.03);
        // The sine bypasses the low-pass, so the fundamental keeps its weight while the filter
        // closes over the saw.
        out[i] = env * (lp.Process(Saw(phase, dt)) + 0.5 * std::sin(kTwoPi * phase));
    }
    return out;
}

/// Short plucked chord tone; `detune` pairs give the left and right copies their width.
Buffer Stab(double midi, double detuneA, double detuneB) {
    const double rate = kMusicRate, freq = MidiToHz(midi), length = 0.24;
    Buffer out(Frames(length, rate));
    Biquad lp;
    // Starting half a cycle apart keeps the two saws from jumping at the same moment when the note
    // begins.
    double phaseA = 0.0, phaseB = 0.5;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        if (i % 16 == 0) lp.SetLowPass(rate, 900.0 + 3000.0 * std::exp(-t / 0.06), 0.9);
        const double dtA = freq * detuneA / rate, dtB = freq * detuneB / rate;
        phaseA = Advance(phaseA, dtA);
        phaseB = Advance(phaseB, dtB);
        out[i] = AttackDecay(t, 0.002, 0.11) * lp.Process(Saw(phaseA, dtA) + Saw(phaseB, dtB));
    }
    FadeOutTail(out, rate, 0.03);
    return out;
}

Buffer Pad(double midi, double seconds, double detune) {
    const double rate = kMusicRate, freq = MidiToHz(midi), release = 0.35;
    // The pad sounds for another 0.35 s after `seconds`, overlapping the next bar's chord. In the
    // last bar, Mix wraps that release onto the start of the loop.
    Buffer out(Frames(seconds + release, rate));
    Biquad lp;
    lp.SetLowPass(rate, 1100.0, 0.707);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate, dt = freq * detune / rate;
        phase = Advance(phase, dt);
        double env = SmoothRamp(t / 0.25);
        if (t > seconds) env *= SmoothRamp(1.0 - (t - seconds) / release);
        out[i] = env * lp.Process(Saw(phase, dt));
    }
    return out;
}

Buffer Lead(double midi, double seconds) {
    const double rate = kMusicRate, freq = MidiToHz(midi);
    Buffer out(Frames(seconds + 0.15, rate));
    Biquad lp;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The vibrato sets in after 0.15 s, so short notes stay nearly steady and long ones begin
        // to sing.
        const double vibrato = 1.0 + 0.005 * SmoothRamp((t - 0.15) / 0.15) * std::sin(kTwoPi * 5.6 * t);
        const double dt = freq * vibrato / rate;
        // The cutoff follows the pitch so that high notes keep their overtones, with a cap of 9000
        // Hz: note 79 opens at about 6500 Hz, while note 89 would reach about 10180 Hz and is held
        // back.
        if (i % 16 == 0) lp.SetLowPass(rate, std::min(9000.0, freq * 6.0 + 1800.0 * std::exp(-t / 0.1)), 0.8);
        phase = Advance(phase, dt);
        double env = std::min(1.0, t / 0.006) * (0.78 + 0.22 * std::exp(-t / 0.12));
        if (t > seconds) env *= std::exp(-(t - seconds) / 0.05);
        out[i] = env * lp.Process(0.55 * Square(phase, dt) + 0.45 * Saw(phase, dt));
    }
    FadeOutTail(out, rate, 0.03);
    return out;
}

// All values are MIDI note numbers. The tones are listed in the inversion in which they sound, so
// neighbouring chords move by small steps.
struct Chord {
    double bassRoot;
    std::array<double, 3> tones;
};

// Both beat and length are in beats; Music() converts the length to seconds and adds the bar's
// position.
struct Note {
    double beat;  ///< within the bar
    double length;
    double midi;
};

// Renders each note into its own buffer and adds it to one of four buses, applies echo to two of
// them, and then sums, centres and saturates the mix. Everything after the notes is circular or
// works sample by sample, which is what keeps the loop seamless.
Sound Music() {
    const double rate = kMusicRate;
    const size_t frames = Frames(kBars * 4 * kBeatSeconds, rate);
    const Chord c{36, {60, 64, 67}}, g{43, {59, 62, 67}}, am{45, {60, 64, 69}}, f{41, {60, 65, 69}}, em{40, {59, 64, 67}};
    const std::array<Chord, kBars> chords{c, g, am, f, c, g, f, g, am, f, c, g, am, f, em, g};

    // Lead melody, one list per bar (C major, around C5..F6).
    const std::array<std::vector<Note>, kBars> melody{{
        {{0, 0.5, 79}, {0.5, 0.5, 76}, {1, 0.5, 79}, {1.5, 1, 84}, {2.5, 0.5, 83}, {3, 0.5, 81}, {3.5, 0.5, 79}},
        {{0, 1.5, 83}, {1.5, 0.5, 81}, {2, 1, 79}, {3, 1, 74}},
        {{0, 0.5, 76}, {0.5, 0.5, 81}, {1, 0.5, 84}, {1.5, 1, 88}, {2.5, 0.5, 86}, {3, 0.5, 84}, {3.5, 0.5, 83}},
        {{0, 1.5, 81}, {1.5, 0.5, 79}, {2, 1, 77}, {3, 1, 72}},
        {{0, 0.5, 79}, {0.5, 0.5, 76}, {1, 0.5, 79}, {1.5, 1, 84}, {2.5, 0.5, 83}, {3, 0.5, 81}, {3.5, 0.5, 79}},
        {{0, 0.5, 83}, {0.5, 0.5, 86}, {1, 0.5, 83}, {1.5, 1, 79}, {2.5, 0.5, 81}, {3, 1, 83}},
        {{0, 1, 84}, {1, 0.5, 81}, {1.5, 0.5, 77}, {2, 1, 81}, {3, 1, 84}},
        {{0, 2, 86}, {2, 1, 83}, {3, 0.5, 79}},
        {{0.5, 0.5, 76}, {1, 0.5, 81}, {1.5, 0.5, 83}, {2, 1, 84}, {3, 0.5, 83}, {3.5, 0.5, 81}},
        {{0, 1, 81}, {1, 0.5, 77}, {1.5, 0.5, 81}, {2, 1.5, 84}, {3.5, 0.5, 81}},
        {{0, 1, 79}, {1, 0.5, 76}, {1.5, 0.5, 79}, {2, 1, 84}, {3, 1, 88}},
        {{0, 1.5, 86}, {1.5, 0.5, 84}, {2, 1, 83}, {3, 1, 79}},
        {{0.5, 0.5, 88}, {1, 0.5, 86}, {1.5, 0.5, 84}, {2, 1, 81}, {3, 1, 84}},
        {{0, 1, 84}, {1, 0.5, 81}, {1.5, 0.5, 84}, {2, 1, 89}, {3, 0.5, 88}, {3.5, 0.5, 86}},
        {{0, 1.5, 86}, {1.5, 0.5, 88}, {2, 1, 86}, {3, 1, 83}},
        {{0, 2, 79}, {3, 0.5, 76}, {3.5, 0.5, 77}},
    }};
    // Semitones above the chord's bass root, one per eighth note. On A minor, root 45, the second
    // pattern begins 45, 45, 52, 57.
    const std::array<double, 8> bassA{0, 12, 0, 12, 0, 12, 0, 12};
    const std::array<double, 8> bassB{0, 0, 7, 12, 12, 7, 0, 7};

    Stereo drums{Buffer(frames, 0.0), Buffer(frames, 0.0)};
    // The copies are taken while drums is still silent, so all four buses start as zeros of the
    // loop's length.
    Stereo bass = drums, chordsBus = drums, lead = drums;
    // Shared by the snares, claps and cymbals in the order they are rendered, so moving or adding
    // a drum hit changes the noise of the ones after it. The pitched parts draw nothing from it.
    Rng rng(0xB6A1E0009ull);
    const Buffer kick = Kick();

    for (int bar = 0; bar < kBars; ++bar) {
        const double barBeat = 4.0 * bar;
        const bool sectionB = bar >= 8;
        // The first fill leads into the second section; the second one, in the last bar, leads
        // back into bar 0 when the loop repeats.
        const bool fillA = bar == 7, fillB = bar == kBars - 1;
        const Chord& chord = chords[static_cast<size_t>(bar)];

        // Drums: four on the floor, backbeat, hats, crash at each section start, fills into sections.
        for (int beat = 0; beat < 4; ++beat) Mix(drums, kick, barBeat + beat, 0.9, 0.0);
        for (int beat : {1, 3}) {
            // The roll of the last bar already covers beat 3, so the backbeat is left out there.
            // For the same reason the hats stop at beat 2 below.
            if (fillB && beat == 3) continue;
            Mix(drums, Snare(rng), barBeat + beat, 0.5, 0.05);
            if (sectionB) Mix(drums, Clap(rng), barBeat + beat, 0.3, -0.1);
        }
        if (bar == 0 || bar == 8) Mix(drums, Cymbal(rng, 0.7, 2.0, 4500.0), barBeat, 0.22, -0.2);
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
            const double pos = sixteenth * 0.25;
            if (fillB && pos >= 2.0) break;
            // True on sixteenths 2, 6, 10 and 14, halfway between beats. In the first section hats
            // play on even sixteenths with these accented; in the second they play on all
            // sixteenths and these become longer, open hats.
            const bool offbeat = sixteenth % 4 == 2;
            if (offbeat && sectionB)
                Mix(drums, Cymbal(rng, 0.1, 0.3, 7000.0), barBeat + pos, 0.14, 0.3);
            else if (sixteenth % 2 == 0 || sectionB)
                Mix(drums, Cymbal(rng, 0.018, 0.08, 7000.0), barBeat + pos, offbeat ? 0.14 : 0.09, 0.3);
        }
        if (fillA)
            for (int k = 0; k < 4; ++k) Mix(drums, Snare(rng), barBeat + 3.0 + 0.25 * k, 0.25 + 0.08 * k, 0.05);
        if (fillB)
            for (int k = 0; k < 8; ++k) Mix(drums, Snare(rng), barBeat + 2.0 + 0.25 * k, 0.18 + 0.06 * k, 0.05);

        // Bass in eighths.
        const auto& pattern = sectionB ? bassB : bassA;
        // A bass note lasts 0.42 of a beat out of the half beat available, which leaves a small
        // gap that keeps repeated notes distinct.
        for (int e = 0; e < 8; ++e)
            Mix(bass, Bass(chord.bassRoot + pattern[static_cast<size_t>(e)], kBeatSeconds * 0.42), barBeat + 0.5 * e, 0.32, 0.0);

        // Off-beat chord stabs, wide; a soft pad underneath in the second section.
        for (double off : {0.5, 1.5, 2.5, 3.5})
            for (double tone : chord.tones) {
                // The two copies use nearly mirrored detunings and opposite pans, so the sides
                // differ slightly and the chord sounds wide without leaning to one side.
                Mix(chordsBus, Stab(tone, 0.9948, 1.0017), barBeat + off, 0.09, -0.6);
                Mix(chordsBus, Stab(tone, 1.0052, 0.9983), barBeat + off, 0.09, 0.6);
            }
        if (sectionB)
            for (double tone : chord.tones) {
                Mix(chordsBus, Pad(tone, 4.0 * kBeatSeconds, 0.997), barBeat, 0.05, -0.5);
                Mix(chordsBus, Pad(tone, 4.0 * kBeatSeconds, 1.003), barBeat, 0.05, 0.5);
            }

        for (const Note& note : melody[static_cast<size_t>(bar)])
            Mix(lead, Lead(note.midi, note.length * kBeatSeconds * 0.92), barBeat + note.beat, 0.22, 0.0);
    }
    // The echoes run after all bars are mixed, because the note tails wrapped onto the start must
    // be in the bus before it is delayed. Drums and bass stay dry.
    PingPong(lead, 0.75, 0.35, 0.3);
    PingPong(chordsBus, 0.5, 0.2, 0.15);

    Sound sound{.channels = {Buffer(frames, 0.0), Buffer(frames, 0.0)}, .rate = rate, .quality = kMusicQuality, .loop = true};
    for (const Stereo* bus : {&drums, &bass, &chordsBus, &lead})
        for (size_t i = 0; i < frames; ++i) {
            sound.channels[0][i] += bus->left[i];
            sound.channels[1][i] += bus->right[i];
        }
    for (Buffer& channel : sound.channels) RemoveMean(channel);
    // Gentle memoryless saturation tames the kick peaks without breaking the loop.
    Normalise(sound.channels, 0.0);
    // The curve needs the peak of 1 set just before: division by tanh(1.6) maps 1 back to 1, while
    // 0.5 rises to about 0.72, so quiet parts gain level against the peaks. As each output depends
    // on its own input sample alone, the seam stays continuous.
    for (Buffer& channel : sound.channels)
        for (double& x : channel) x = std::tanh(1.6 * x) / std::tanh(1.6);
    return sound;
}

// ---------------------------------------------------------------------------------------------

double ToDb(double value) { return value > 0.0 ? 20.0 * std::log10(value) : -999.0; }

/// For a loop: the step across the seam must be no larger than the largest step inside the loop.
bool CheckSeam(const std::string& name, const std::vector<Buffer>& channels, bool verbose) {
    // Compares the samples before encoding, not the decoded file. The channels must not be empty,
    // as front() and back() are used. A failure in one channel does not stop the loop, so the
    // figures of every channel are still printed.
    bool ok = true;
    for (const Buffer& channel : channels) {
        double largest = 0.0;
        for (size_t i = 1; i < channel.size(); ++i) largest = std::max(largest, std::abs(channel[i] - channel[i - 1]));
        const double seam = std::abs(channel.front() - channel.back());
        if (verbose) std::printf("  %-13s seam step %.4f, largest inner step %.4f\n", name.c_str(), seam, largest);
        ok = ok && seam <= largest;
    }
    return ok;
}

struct Recipe {
    // The file's name without .ogg; it also labels the printed reports.
    const char* name;
    // Stored in the Ogg stream, so changing it changes the file's bytes and --check will report a
    // difference even if the sound is the same.
    int serial;
    std::function<Sound()> make;
};

constexpr const char* kUsage = "usage: make_sounds [-h] [--check] [--out DIR]\n";

/// What the command line asks for.
struct Options {
    bool check = false;
    // Tells a folder named by the user from the default one. A named folder is created when
    // needed, while the default must already be there.
    bool outGiven = false;
    std::filesystem::path assets = "Assets";  ///< the folder that stands for Assets
};

/// Reads the command line into `options`; returns the status to exit with at once (0 after the
/// help, 2 after a bad argument), or -1 to go on.
int ParseArguments(int argc, char** argv, Options& options) {
    // Arguments are handled from left to right and the first help request or error ends the run,
    // so a bad argument before --help gives status 2 and one after it is not looked at.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::printf(
                "%s\nRenders every sound the game loads and writes each as Ogg Vorbis into "
                "GameMain/Sounds under the output folder.\n\n"
                "options:\n"
                "  -h, --help  show this help message and exit\n"
                "  --check     render into a scratch folder and compare with the files under the output\n"
                "              folder; exit 1 naming each file that differs\n"
                "  --out DIR   the folder that stands for Assets (default: Assets in the working directory)\n",
                kUsage);
            return 0;
        }
        if (arg == "--check")
            options.check = true;
        else if (arg == "--out" && i + 1 < argc) {
            // Takes the next argument as the folder whatever it looks like, even if it begins with
            // dashes, and steps over it.
            options.assets = argv[++i];
            options.outGiven = true;
        } else if (arg.starts_with("--out=") && arg.size() > 6) {
            options.assets = arg.substr(6);
            options.outGiven = true;
        } else {
            // Reached with --out when no value follows it. The form --out= with nothing behind it
            // has exactly six characters, fails the length test above and is reported as
            // unrecognized.
            const std::string why = arg == "--out" ? "argument --out: expected one argument" : "unrecognized argument " + arg;
            std::fprintf(stderr, "%smake_sounds: error: %s\n", kUsage, why.c_str());
            return 2;
        }
    }
    // Zero is already the status after the help text, so going on needs a value that is not an
    // exit status.
    return -1;
}

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes
// unchanged for the comparison.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Renders, normalises and encodes every recipe into one folder. That is the target itself, or with
// --check a scratch folder whose files are then compared byte for byte with the target and
// deleted.
int main(int argc, char** argv) {
    Options options;
    if (const int status = ParseArguments(argc, argv, options); status >= 0) return status;

    const std::filesystem::path target = options.assets / "GameMain" / "Sounds";
    std::error_code error;
    // Stops a run started in the wrong working directory from creating a new Assets tree there.
    // The check also applies to --check without --out.
    if (!options.outGiven && !std::filesystem::is_directory(target, error)) {
        std::fprintf(stderr, "make_sounds: %s does not exist; run from the repository root or give --out DIR\n",
                     target.string().c_str());
        return 1;
    }
    std::filesystem::path outDir = target;
    if (options.check) {
        // mkdtemp replaces the six X characters in place with a unique suffix, so they must stay
        // at the end and the string must be writable. Afterwards it holds the real folder name.
        std::string scratch = (std::filesystem::temp_directory_path() / "make_sounds-XXXXXX").string();
        if (mkdtemp(scratch.data()) == nullptr) {
            std::fprintf(stderr, "make_sounds: cannot make a scratch folder under %s\n",
                         std::filesystem::temp_directory_path().string().c_str());
            return 1;
        }
        outDir = scratch;
    } else if (!std::filesystem::create_directories(outDir, error) && error) {
        // create_directories also returns false when the folder already exists, so the error code
        // is what marks a true failure.
        std::fprintf(stderr, "make_sounds: cannot make %s: %s\n", outDir.string().c_str(), error.message().c_str());
        return 1;
    }

    // Each recipe seeds its own generators, so the order here affects the order of the reports but
    // not the bytes of the files.
    const std::array<Recipe, 9> recipes{{
        {"BGM", 0x5A0F1001, Music},
        {"Finish_a", 0x5A0F1002, FinishFanfare},
        {"Finish_b", 0x5A0F1003, FinishCheer},
        {"Car_idle_d", 0x5A0F1004, PlayerEngine},
        {"Car_idle_c", 0x5A0F1005, RivalEngine},
        {"Car_explode", 0x5A0F1006, Explosion},
        {"Car_pozhuang", 0x5A0F1007, CarImpact},
        {"Car_brake_a", 0x5A0F1008, BrakeScreech},
        {"Car_floor", 0x5A0F1009, Landing},
    }};

    bool ok = true;
    const bool verbose = !options.check;
    for (const Recipe& recipe : recipes) {
        Sound sound = recipe.make();
        // One gain serves all channels, so the stereo balance of the music is kept. This also sets
        // the level of the recipes that leave their mix at an arbitrary peak.
        Normalise(sound.channels, kPeakDb);
        const double seconds = static_cast<double>(sound.channels[0].size()) / sound.rate;
        double rms = 0.0;
        for (const Buffer& channel : sound.channels) rms = std::max(rms, Rms(channel));
        if (verbose)
            std::printf("%-13s %6.3f s  %zu ch  %5.0f Hz  peak %5.1f dBFS  rms %5.1f dBFS%s\n", recipe.name, seconds,
                        sound.channels.size(), sound.rate, ToDb(Peak(sound.channels)), ToDb(rms), sound.loop ? "  loop" : "");
        // A bad seam makes the exit status 1, but the file is still written and the remaining
        // sounds are still rendered.
        if (sound.loop && !CheckSeam(recipe.name, sound.channels, verbose)) {
            std::fprintf(stderr, "make_sounds: %s does not loop cleanly\n", recipe.name);
            ok = false;
        }
        const std::filesystem::path path = outDir / (std::string(recipe.name) + ".ogg");
        // The write stands to the left of && so that it runs even when an earlier sound has
        // failed; the other way round, one failure would skip every later file.
        ok = WriteOggVorbis(path.string(), sound.channels, static_cast<long>(sound.rate), sound.quality, recipe.serial) && ok;
    }
    if (!options.check) return ok ? 0 : 1;

    int differing = 0;
    // Missing and differing files both count as differences, and the loop runs to the end so that
    // one check names all of them. A match leaves through continue before the counter.
    for (const Recipe& recipe : recipes) {
        const std::string file = std::string(recipe.name) + ".ogg";
        const std::filesystem::path committed = target / file;
        if (!std::filesystem::is_regular_file(committed, error))
            std::fprintf(stderr, "make_sounds: %s missing\n", committed.string().c_str());
        else if (ReadBytes(committed) != ReadBytes(outDir / file))
            std::fprintf(stderr, "make_sounds: %s differs from what the generator writes\n", committed.string().c_str());
        else
            continue;
        ++differing;
    }
    // In this branch outDir is always the scratch folder, since the normal mode has already
    // returned. With an error code passed in, a failed deletion does not throw and does not alter
    // the result.
    std::filesystem::remove_all(outDir, error);
    if (differing > 0)
        std::fprintf(stderr, "make_sounds: %d of %zu files differ; run make_sounds%s%s to rewrite them\n", differing,
                     recipes.size(), options.outGiven ? " --out " : "", options.outGiven ? options.assets.string().c_str() : "");
    else
        std::printf("make_sounds: all %zu files match\n", recipes.size());
    // Matching files are not enough: a failed seam check or encoding error in the scratch run also
    // gives status 1.
    return ok && differing == 0 ? 0 : 1;
}
