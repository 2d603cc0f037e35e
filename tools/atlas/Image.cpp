#include "tools/atlas/Image.h"

#include <stb/stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace assettool {

namespace {

constexpr int kRowsPerBand = 64;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void AppendChunk(std::vector<uint8_t>& png, const char type[5], const std::vector<uint8_t>& data) {
    AppendBigEndian(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, png.data() + start, static_cast<uInt>(png.size() - start));
    AppendBigEndian(png, static_cast<uint32_t>(crc));
}

// PNG rows [first, last) of the picture into `out`, each behind filter byte 0: stored as they are.
// Our flat art deflates as well that way as through the predicting filters (the UI atlas 20%
// smaller), and the game decodes it two to four times faster: no filter to undo at every start.
void FilterRows(const Image& image, int first, int last, uint8_t* out) {
    const size_t stride = static_cast<size_t>(image.width) * 4;
    for (int y = first; y < last; ++y) {
        uint8_t* dst = out + (stride + 1) * static_cast<size_t>(y - first);
        dst[0] = 0;
        std::memcpy(dst + 1, image.at(0, y), stride);
    }
}

// A raw deflate stream of the bytes; unless it is the last, it ends with a sync flush so that the
// next band's stream can follow it directly.
std::vector<uint8_t> DeflateRaw(const uint8_t* data, size_t size, int level, bool last) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(size)) + 64);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

bool ParseColor(const std::string& text, Rgba& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t i = 1; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]);
        int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

void Blit(const Image& src, Image& dst, int x, int y) {
    for (int row = 0; row < src.height; ++row) {
        std::memcpy(dst.at(x, y + row), src.at(0, row), static_cast<size_t>(src.width) * 4);
    }
}

Image RotateClockwise(const Image& src) {
    Image out(src.height, src.width);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            std::memcpy(out.at(src.height - 1 - y, x), src.at(x, y), 4);
        }
    }
    return out;
}

void Extrude(Image& page, int x, int y, int w, int h, int amount) {
    if (amount <= 0 || w <= 0 || h <= 0) return;
    // Rows first (left and right), then whole rows up and down so the corners are filled too.
    for (int row = y; row < y + h; ++row) {
        for (int i = 1; i <= amount; ++i) {
            std::memcpy(page.at(x - i, row), page.at(x, row), 4);
            std::memcpy(page.at(x + w - 1 + i, row), page.at(x + w - 1, row), 4);
        }
    }
    const size_t span = static_cast<size_t>(w + 2 * amount) * 4;
    for (int i = 1; i <= amount; ++i) {
        std::memcpy(page.at(x - amount, y - i), page.at(x - amount, y), span);
        std::memcpy(page.at(x - amount, y + h - 1 + i), page.at(x - amount, y + h - 1), span);
    }
}

void BlendPixel(uint8_t* dst, Rgba color, float alpha) {
    const float sa = std::clamp(alpha, 0.0f, 1.0f) * (color.a / 255.0f);
    if (sa <= 0.0f) return;
    const float da = dst[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    const uint8_t src[3] = {color.r, color.g, color.b};
    for (int c = 0; c < 3; ++c) {
        const float v = (src[c] * sa + dst[c] * da * (1.0f - sa)) / oa;
        dst[c] = static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    }
    dst[3] = static_cast<uint8_t>(std::clamp(oa * 255.0f + 0.5f, 0.0f, 255.0f));
}

void Composite(const Image& src, Image& dst, int x, int y) {
    for (int row = 0; row < src.height; ++row) {
        const int dy = y + row;
        if (dy < 0 || dy >= dst.height) continue;
        for (int col = 0; col < src.width; ++col) {
            const int dx = x + col;
            if (dx < 0 || dx >= dst.width) continue;
            const uint8_t* s = src.at(col, row);
            // Most pixels of flat art are fully clear or fully opaque.
            if (s[3] == 255) {
                std::memcpy(dst.at(dx, dy), s, 4);
            } else if (s[3] != 0) {
                BlendPixel(dst.at(dx, dy), {s[0], s[1], s[2], 255}, s[3] / 255.0f);
            }
        }
    }
}

void FillRect(Image& dst, int x, int y, int w, int h, Rgba color) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst.width, x + w), y1 = std::min(dst.height, y + h);
    for (int row = y0; row < y1; ++row) {
        for (int col = x0; col < x1; ++col) {
            uint8_t* p = dst.at(col, row);
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
            p[3] = color.a;
        }
    }
}

std::vector<uint8_t> EncodePng(const Image& image, int level) {
    // Bands of rows are filtered and deflated by a few threads, each taking the next band until none
    // is left, and the raw deflate streams are joined into one zlib stream (each but the last ends
    // on a byte boundary with a sync flush): a 2048 x 2048 page then costs a fraction of one
    // thread's time, however unevenly its detail is spread.
    const size_t stride = static_cast<size_t>(image.width) * 4;
    const int bands = std::max(1, image.height / kRowsPerBand);
    struct Band {
        std::vector<uint8_t> deflated;
        uLong adler = 0;
        size_t size = 0;
    };
    std::vector<Band> done(static_cast<size_t>(bands));
    auto work = [&](int band) {
        const int first = image.height * band / bands, last = image.height * (band + 1) / bands;
        Band& out = done[static_cast<size_t>(band)];
        out.size = (stride + 1) * static_cast<size_t>(last - first);
        std::vector<uint8_t> filtered(out.size);
        FilterRows(image, first, last, filtered.data());
        out.deflated = DeflateRaw(filtered.data(), filtered.size(), level, band + 1 == bands);
        out.adler = adler32(adler32(0L, nullptr, 0), filtered.data(), static_cast<uInt>(filtered.size()));
    };
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int band = next++; band < bands; band = next++) work(band);
    };
    const int workers =
        std::min(bands, static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
    std::vector<std::thread> threads;
    for (int t = 1; t < workers; ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();

    std::vector<uint8_t> packed = {0x78, 0x9c};  // zlib header: deflate, 32 KiB window
    uLong adler = adler32(0L, nullptr, 0);
    for (const Band& band : done) {
        packed.insert(packed.end(), band.deflated.begin(), band.deflated.end());
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.size));
    }
    AppendBigEndian(packed, static_cast<uint32_t>(adler));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    AppendBigEndian(header, static_cast<uint32_t>(image.width));
    AppendBigEndian(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filter, no interlace
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", {});
    return png;
}

bool LoadPng(const std::string& path, Image& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        error = path + ": cannot read the picture (" + (stbi_failure_reason() ? stbi_failure_reason() : "?") +
                ")";
        return false;
    }
    out = Image(w, h);
    std::memcpy(out.rgba.data(), pixels, out.rgba.size());
    stbi_image_free(pixels);
    return true;
}

}  // namespace assettool
