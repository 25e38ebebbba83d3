#pragma once
// Records what a loopback OpenAL device plays into a 16-bit stereo PCM WAV file, in the time the
// caller gives: each Advance renders exactly that many seconds of samples at the device's rate,
// carrying the fraction of a sample frame over to the next call, so a run of frames of 1/60 s
// records 44100 frames for every 60 of them however long the machine takes to run them.
//
// The file is written as the recording goes, its header's sizes left at 0 until Finish fills
// them in. A write that fails ends the recording: Advance answers false from then on and the
// error names the file.
//
//     auto device = OpenALAudioDevice::OpenLoopback(error);
//     auto recorder = SoundRecorder::Open(device, "race.wav", error);
//     ... each frame: recorder->Advance(dt) ...
//     recorder->Finish(error);

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class OpenALAudioDevice;

class SoundRecorder {
public:
    /// Starts a recording of `device` (a loopback device) into `path`, replacing the file; null
    /// with `error` naming the file when it cannot be created.
    static std::unique_ptr<SoundRecorder> Open(std::shared_ptr<OpenALAudioDevice> device, const std::string& path,
                                               std::string& error);
    /// Closes the file as it is when Finish was not called.
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    /// Renders the next `seconds` of sound (negative counts as 0) into the file; false once a
    /// write failed or the file would pass a WAV file's 4 GiB, with Error() saying so.
    bool Advance(double seconds);
    /// Writes the header's sizes and closes the file; false with `error` naming the file when
    /// that fails or a write failed before. Later calls answer the same.
    bool Finish(std::string& error);

    /// Sample frames recorded so far.
    int64_t Frames() const { return m_Frames; }
    /// Why the recording stopped; empty while it goes on.
    const std::string& Error() const { return m_Error; }

private:
    SoundRecorder(std::shared_ptr<OpenALAudioDevice> device, std::string path, std::FILE* file);
    /// Ends the recording: keeps the error naming the file and `reason`, and closes the file.
    void Fail(const std::string& reason);

    std::shared_ptr<OpenALAudioDevice> m_Device;
    std::string m_Path;
    std::FILE* m_File;
    double m_Seconds = 0.0;  // time asked for so far
    int64_t m_Frames = 0;    // frames rendered so far
    std::vector<int16_t> m_Buffer;
    std::string m_Error;
    bool m_Finished = false;
};

}  // namespace Platform
