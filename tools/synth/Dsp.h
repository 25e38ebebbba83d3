#pragma once
// Small deterministic signal-processing kit for the offline sound generator.
// Everything works on double-precision mono buffers; nothing reads the clock
// or any global random source, so the same build always renders the same PCM.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Synth {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

/// One channel of samples in the range [-1, 1] (before normalising, any range).
using Buffer = std::vector<double>;

/// Seeded 64-bit generator (SplitMix64); the same seed always yields the same sequence.
class Rng {
public:
    /// Starts the sequence at `seed`.
    explicit Rng(uint64_t seed) : m_State(seed) {}

    /// Next raw 64-bit value.
    uint64_t NextU64() {
        uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    /// Uniform value in [0, 1).
    double Uniform() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0); }

    /// Uniform value in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

    /// Uniform value in [-1, 1).
    double Bipolar() { return 2.0 * Uniform() - 1.0; }

private:
    uint64_t m_State;
};

/// Second-order IIR section (transposed direct form II); coefficients may be changed between samples.
class Biquad {
public:
    /// Low-pass at `freq` Hz with resonance `q` (0.707 is flat).
    void SetLowPass(double rate, double freq, double q) {
        double w = kTwoPi * Clamp(freq, rate) / rate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        Set((1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha);
    }

    /// High-pass at `freq` Hz with resonance `q`.
    void SetHighPass(double rate, double freq, double q) {
        double w = kTwoPi * Clamp(freq, rate) / rate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        Set((1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha);
    }

    /// Band-pass centred on `freq` Hz with unit gain at the centre; `q` sets the width.
    void SetBandPass(double rate, double freq, double q) {
        double w = kTwoPi * Clamp(freq, rate) / rate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        Set(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cw, 1.0 - alpha);
    }

    /// Filters one sample.
    double Process(double x) {
        double y = m_B0 * x + m_Z1;
        m_Z1 = m_B1 * x - m_A1 * y + m_Z2;
        m_Z2 = m_B2 * x - m_A2 * y;
        return y;
    }

private:
    static double Clamp(double freq, double rate) { return std::clamp(freq, 1.0, rate * 0.49); }

    void Set(double b0, double b1, double b2, double a0, double a1, double a2) {
        m_B0 = b0 / a0;
        m_B1 = b1 / a0;
        m_B2 = b2 / a0;
        m_A1 = a1 / a0;
        m_A2 = a2 / a0;
    }

    double m_B0 = 1.0, m_B1 = 0.0, m_B2 = 0.0, m_A1 = 0.0, m_A2 = 0.0;
    double m_Z1 = 0.0, m_Z2 = 0.0;
};

/// Runs a stateful per-sample `step` over `buffer` as if the buffer repeated forever: a first
/// pass settles the state on the buffer's own tail, the second writes the output. The result
/// is seamless when the buffer is played as a loop (filters must decay well within one length).
template <class Step>
void ProcessCircular(Buffer& buffer, Step&& step) {
    for (double x : buffer) step(x);
    for (double& x : buffer) x = step(x);
}

/// Runs a stateful per-sample `step` once from silence.
template <class Step>
void ProcessLinear(Buffer& buffer, Step&& step) {
    for (double& x : buffer) x = step(x);
}

/// Band-limiting correction for a discontinuity at phase 0 of a naive oscillator.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

/// Alias-reduced sawtooth in [-1, 1]; `phase` in [0, 1), `dt` = frequency / rate.
inline double Saw(double phase, double dt) { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }

/// Alias-reduced square in [-1, 1] with duty 0.5.
inline double Square(double phase, double dt) {
    double shifted = phase + 0.5;
    shifted -= std::floor(shifted);
    return (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(shifted, dt);
}

/// Advances a phase in [0, 1) by `dt`.
inline double Advance(double phase, double dt) {
    phase += dt;
    return phase - std::floor(phase);
}

/// Equal-tempered frequency of a MIDI note number (69 = 440 Hz).
inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

/// Smooth 0..1 rise over [0, 1] (raised cosine); clamps outside.
inline double SmoothRamp(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(kPi * x);
}

/// Attack-then-exponential-decay envelope: linear rise over `attack` s, then e^(-t/tau).
inline double AttackDecay(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

/// Multiplies the last `seconds` of `buffer` by a raised-cosine fade ending in exact silence.
inline void FadeOutTail(Buffer& buffer, double rate, double seconds) {
    size_t count = std::min(buffer.size(), static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < count; ++i)
        buffer[buffer.size() - 1 - i] *= SmoothRamp(static_cast<double>(i) / static_cast<double>(count));
}

/// Removes DC and sub-audio rumble from a one-shot (high-pass 20 Hz from silence).
inline void RemoveDc(Buffer& buffer, double rate) {
    Biquad hp;
    hp.SetHighPass(rate, 20.0, 0.707);
    ProcessLinear(buffer, [&](double x) { return hp.Process(x); });
}

/// Subtracts the mean, which keeps a loop periodic while removing its DC offset.
inline void RemoveMean(Buffer& buffer) {
    double sum = 0.0;
    for (double x : buffer) sum += x;
    double mean = buffer.empty() ? 0.0 : sum / static_cast<double>(buffer.size());
    for (double& x : buffer) x -= mean;
}

/// Largest absolute sample over all channels.
inline double Peak(const std::vector<Buffer>& channels) {
    double peak = 0.0;
    for (const Buffer& channel : channels)
        for (double x : channel) peak = std::max(peak, std::abs(x));
    return peak;
}

/// Scales all channels together so the loudest sample sits at `peakDb` dBFS; silence stays silent.
inline void Normalise(std::vector<Buffer>& channels, double peakDb) {
    double peak = Peak(channels);
    if (peak <= 0.0) return;
    double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (Buffer& channel : channels)
        for (double& x : channel) x *= gain;
}

}  // namespace Synth
