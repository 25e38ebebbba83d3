#pragma once
// Writes PCM to an Ogg Vorbis file with fixed settings, so the same PCM always gives the same bytes:
// a caller-chosen stream serial number, fixed VBR quality and an empty comment block (the encoder
// adds only its own constant vendor string).

#include <cstdio>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include "Dsp.h"

namespace Synth {

/// Encodes `channels` (equal lengths, samples in [-1, 1]) at `rate` Hz and VBR `quality` into
/// `path` with Ogg stream serial `serial`. Returns false and prints the reason on any failure.
inline bool WriteOggVorbis(const std::string& path, const std::vector<Buffer>& channels, long rate, float quality, int serial) {
    if (channels.empty() || channels[0].empty()) {
        std::fprintf(stderr, "%s: nothing to encode\n", path.c_str());
        return false;
    }
    const int channelCount = static_cast<int>(channels.size());
    const size_t frames = channels[0].size();
    for (const Buffer& channel : channels)
        if (channel.size() != frames) {
            std::fprintf(stderr, "%s: channels differ in length\n", path.c_str());
            return false;
        }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot open for writing\n", path.c_str());
        return false;
    }

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channelCount, rate, quality) != 0) {
        std::fprintf(stderr, "%s: encoder rejected %d ch / %ld Hz / q%.2f\n", path.c_str(), channelCount, rate,
                     static_cast<double>(quality));
        vorbis_info_clear(&info);
        std::fclose(file);
        return false;
    }

    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    bool ok = true;
    ogg_page page;
    auto writePage = [&](const ogg_page& p) {
        if (std::fwrite(p.header, 1, static_cast<size_t>(p.header_len), file) != static_cast<size_t>(p.header_len) ||
            std::fwrite(p.body, 1, static_cast<size_t>(p.body_len), file) != static_cast<size_t>(p.body_len))
            ok = false;
    };

    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    // Audio always starts on a fresh page after the three headers.
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage(page);
            }
        }
    };

    constexpr size_t kChunk = 1024;
    for (size_t start = 0; start < frames; start += kChunk) {
        const size_t count = std::min(kChunk, frames - start);
        float** input = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (int c = 0; c < channelCount; ++c)
            for (size_t i = 0; i < count; ++i) input[c][i] = static_cast<float>(std::clamp(channels[c][start + i], -1.0, 1.0));
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "%s: write failed\n", path.c_str());
    return ok;
}

}  // namespace Synth
