/*
 * Numbers each constructed device from 1 upward and holds one non-owning current device, which is
 * reset when that device is destroyed.
 */
#include "Platform/AudioDevice.h"

namespace Platform {

namespace {
AudioDevice* g_Current = nullptr;
uint64_t g_NextSerial = 1;
}  // namespace

AudioDevice::AudioDevice() : m_Serial(g_NextSerial++) {}

AudioDevice::~AudioDevice() {
    if (g_Current == this) g_Current = nullptr;
}

AudioDevice* AudioDevice::Current() { return g_Current; }

void AudioDevice::SetCurrent(AudioDevice* device) { g_Current = device; }

}  // namespace Platform
