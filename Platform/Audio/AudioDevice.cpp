/*
 * Numbers devices as they are made and keeps time for voices that play unheard.
 */
#include "Platform/Audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
uint64_t g_NextSerial = 1;
}  // namespace

AudioDevice::AudioDevice() : m_Serial(g_NextSerial++) {}

bool AdvanceUnheardVoice(float& time, float deltaSeconds, float pitch, float length, bool loop) {
    time += deltaSeconds * std::max(pitch, 0.f);
    if (time < length) return true;
    if (loop && length > 0.f) {
        // Keeps the overshoot: 2.5 s in a 2 s clip goes on at 0.5 s.
        time = std::fmod(time, length);
        return true;
    }
    time = 0.f;
    return false;
}

}  // namespace Platform
