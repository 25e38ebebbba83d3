/*
 * Streams a loopback device's mix to disk and completes the header at the end. Open writes a
 * header for 0 frames to reserve its space, Advance renders the frames that have come due and
 * appends them, and Finish seeks back to write the real sizes. A null m_File means the recording
 * has ended; after a failure m_Error holds the reason.
 */
#include "Platform/Audio/SoundRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "Platform/Audio/OpenALAudioDevice.h"

namespace Platform {

namespace {
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;
constexpr long kHeaderBytes = 44;
// The RIFF size field counts the file less its first 8 bytes in 32 bits.
constexpr int64_t kMaxFrames = (int64_t{0xFFFFFFFF} - (kHeaderBytes - 8)) / kBytesPerFrame;
// Frames rendered per call to the mixer, so a long step needs no large buffer.
constexpr int kChunkFrames = 4096;

// Writes the low byte first, as WAV requires, whatever the machine's own order, and moves `at` on.
// Through PutU32, 44100 (0xAC44) becomes the bytes 44 AC 00 00.
void PutU16(unsigned char*& at, uint32_t v) {
    *at++ = static_cast<unsigned char>(v & 0xFF);
    *at++ = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void PutU32(unsigned char*& at, uint32_t v) {
    PutU16(at, v & 0xFFFF);
    PutU16(at, v >> 16);
}

/// The 44-byte header of a 16-bit stereo PCM WAV file holding `frames` frames.
void WavHeader(unsigned char (&out)[kHeaderBytes], int64_t frames, int rate) {
    // Fits 32 bits because Advance stops at kMaxFrames. 735 frames make 2940 data bytes, and the
    // RIFF size below becomes 2976.
    const auto dataBytes = static_cast<uint32_t>(frames * kBytesPerFrame);
    unsigned char* at = out;
    std::memcpy(at, "RIFF", 4), at += 4;
    PutU32(at, static_cast<uint32_t>(kHeaderBytes - 8) + dataBytes);
    std::memcpy(at, "WAVEfmt ", 8), at += 8;
    PutU32(at, 16);
    PutU16(at, 1);  // PCM
    PutU16(at, kChannels);
    PutU32(at, static_cast<uint32_t>(rate));
    PutU32(at, static_cast<uint32_t>(rate * kBytesPerFrame));
    PutU16(at, kBytesPerFrame);
    PutU16(at, 16);
    std::memcpy(at, "data", 4), at += 4;
    PutU32(at, dataBytes);
}
}  // namespace

std::unique_ptr<SoundRecorder> SoundRecorder::Open(std::shared_ptr<OpenALAudioDevice> device, const std::string& path,
                                                   std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write the sound recording '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    auto recorder = std::unique_ptr<SoundRecorder>(new SoundRecorder(std::move(device), path, file));
    unsigned char header[kHeaderBytes];
    WavHeader(header, 0, OpenALAudioDevice::kLoopbackFrequency);
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header) recorder->Fail(std::strerror(errno));
    if (!recorder->m_Error.empty()) {
        error = recorder->m_Error;
        return nullptr;
    }
    return recorder;
}

SoundRecorder::SoundRecorder(std::shared_ptr<OpenALAudioDevice> device, std::string path, std::FILE* file)
    : m_Device(std::move(device)), m_Path(std::move(path)), m_File(file) {}

SoundRecorder::~SoundRecorder() {
    if (m_File) std::fclose(m_File);
}

void SoundRecorder::Fail(const std::string& reason) {
    m_Error = "cannot write the sound recording '" + m_Path + "': " + reason;
    if (m_File) std::fclose(m_File);
    m_File = nullptr;
}

bool SoundRecorder::Advance(double seconds) {
    if (!m_File || m_Finished) return false;
    if (std::isfinite(seconds) && seconds > 0.0) m_Seconds += seconds;
    // Rounds the total time, not this step, so rounding errors do not add up. Steps of 1/64 s are
    // 689.0625 frames: the first seven record 689 each, the eighth brings the total to 5512.5,
    // rounded to 5513, and records 690.
    int64_t due = std::llround(m_Seconds * OpenALAudioDevice::kLoopbackFrequency) - m_Frames;
    // Checked before rendering, so a step that would pass the limit adds nothing to the file.
    if (m_Frames + due > kMaxFrames) {
        Fail("it reached the 4 GiB a WAV file holds");
        return false;
    }
    // Sized for the step's largest chunk: 10000 due frames go out as 4096, 4096 and 1808.
    m_Buffer.resize(static_cast<size_t>(std::min<int64_t>(due, kChunkFrames)) * kChannels);
    while (due > 0) {
        const int frames = static_cast<int>(std::min<int64_t>(due, kChunkFrames));
        m_Device->Render(m_Buffer.data(), frames);
        // A short write need not set errno, so it is cleared first and EIO stands in if it stays
        // 0.
        errno = 0;
        if (std::fwrite(m_Buffer.data(), kBytesPerFrame, static_cast<size_t>(frames), m_File) != static_cast<size_t>(frames)) {
            Fail(std::strerror(errno != 0 ? errno : EIO));
            return false;
        }
        m_Frames += frames;
        due -= frames;
    }
    return true;
}

bool SoundRecorder::Finish(std::string& error) {
    if (m_File && !m_Finished) {
        m_Finished = true;
        unsigned char header[kHeaderBytes];
        WavHeader(header, m_Frames, OpenALAudioDevice::kLoopbackFrequency);
        errno = 0;
        // The first call that fails skips the rest, so a failed seek cannot lead to a header
        // written after the samples.
        const bool written = std::fflush(m_File) == 0 && std::fseek(m_File, 0, SEEK_SET) == 0 &&
                             std::fwrite(header, 1, sizeof header, m_File) == sizeof header && std::fflush(m_File) == 0;
        if (!written) {
            Fail(std::strerror(errno != 0 ? errno : EIO));
        } else {
            const int closed = std::fclose(m_File);
            // Cleared before Fail can run, as Fail would close the file a second time.
            m_File = nullptr;
            if (closed != 0) Fail(std::strerror(errno));
        }
    }
    error = m_Error;
    return m_Error.empty();
}

}  // namespace Platform
