/*
 * Turns float samples into an Ogg Vorbis file through libvorbis and libogg. WriteOgg opens a
 * temporary file and hands it to an Encoder, whose Open writes the headers and whose Encode feeds
 * the samples in chunks; packets gather into pages, and the pages go to the file. Open has to
 * succeed before Encode, as it sets up the state both use. Only after flushing and closing does
 * the temporary file take the target's name.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace synth {
namespace {

// A fixed stream serial keeps the build reproducible: the same score gives the same bytes.
constexpr int kSerial = 0x48544f57;
constexpr int kChunkFrames = 4096;

// Holds the library state for one stream. It borrows the FILE, which WriteOgg opens and closes.
class Encoder {
public:
    Encoder() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    // Clears in the reverse order of setup. The stream, block and DSP state exist only once Open
    // got past the format check, hence the `streaming_` test.
    ~Encoder() {
        if (streaming_) {
            ogg_stream_clear(&stream_);
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool Open(const Audio& audio, double quality, const std::string& title, std::FILE* file) {
        file_ = file;
        if (vorbis_encode_init_vbr(&info_, audio.channels, audio.sampleRate, static_cast<float>(quality)) !=
            0)
            return false;
        if (!title.empty()) vorbis_comment_add_tag(&comment_, "TITLE", title.c_str());
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, kSerial);
        streaming_ = true;
        ogg_packet id, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &id);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        ogg_page page;
        // The headers get pages of their own, as decoders expect.
        while (ogg_stream_flush(&stream_, &page) != 0)
            if (!WritePage(page)) return false;
        return true;
    }

    bool Encode(const Audio& audio) {
        const size_t frames = audio.Frames();
        for (size_t done = 0; done < frames;) {
            int count = static_cast<int>(std::min<size_t>(kChunkFrames, frames - done));
            float** buffer = vorbis_analysis_buffer(&dsp_, count);
            // The samples are interleaved, while libvorbis wants one array per channel: in stereo,
            // frame 5 comes from samples 10 and 11.
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < audio.channels; ++c)
                    buffer[c][i] = audio.samples[(done + i) * audio.channels + c];
            vorbis_analysis_wrote(&dsp_, count);
            if (!Drain()) return false;
            done += count;
        }
        // A count of 0 marks the end of the stream, so the last Drain brings out the remaining
        // blocks and the final, partly filled page.
        vorbis_analysis_wrote(&dsp_, 0);
        return Drain();
    }

private:
    // Moves what is ready from blocks to packets to pages. A page comes out once it is full
    // enough, so packets may stay in `stream_` between calls.
    bool Drain() {
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0)
                    if (!WritePage(page)) return false;
            }
        }
        return true;
    }

    bool WritePage(const ogg_page& page) {
        return std::fwrite(page.header, 1, page.header_len, file_) == static_cast<size_t>(page.header_len) &&
               std::fwrite(page.body, 1, page.body_len, file_) == static_cast<size_t>(page.body_len);
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
    bool streaming_ = false;
    std::FILE* file_ = nullptr;
};

}  // namespace

bool WriteOgg(const Audio& audio, double quality, const std::string& title, const std::string& path,
              std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // An error here is left to fopen, which fails when the directory is missing.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temp = path + ".part";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        error = "cannot write " + temp;
        return false;
    }
    bool ok = false;
    {
        Encoder encoder;
        if (!encoder.Open(audio, quality, title, file))
            error = "the Vorbis encoder refused the format";
        else if (!encoder.Encode(audio))
            error = "writing " + temp + " failed";
        else
            ok = true;
    }
    // `&& ok` keeps the text of the first error; the flush and the close run either way.
    if (std::fflush(file) != 0 && ok) {
        error = "writing " + temp + " failed";
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        error = "closing " + temp + " failed";
        ok = false;
    }
    if (ok) {
        fs::rename(temp, target, ec);
        if (ec) {
            error = "cannot rename " + temp + " to " + path + ": " + ec.message();
            ok = false;
        }
    }
    // After a successful rename the temporary name is gone, so only failures have something to
    // remove.
    if (!ok) fs::remove(temp, ec);
    return ok;
}

}  // namespace synth
