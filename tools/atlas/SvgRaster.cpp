/*
 * Renders SVG files through librsvg onto a Cairo surface and converts the pixels to the atlas's
 * own image layout. LoadFrame tries the cached PNG first and falls back to RasteriseSvg, storing
 * the new picture for later runs. A failed render is an error, while a failed cache read or write
 * is not.
 */
#include "tools/atlas/SvgRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <filesystem>
#include <memory>
#include <regex>

#include "tools/atlas/OutputSet.h"

namespace atlas {

using assettool::Image;

namespace {

// The C libraries release their objects through their own calls; these deleters let unique_ptr do
// it on the early returns of RasteriseSvg too.
struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Takes ownership of err: the text is copied before the error is freed, so the caller must not use
// it afterwards. Null is accepted.
std::string TakeMessage(GError* err) {
    std::string text = err && err->message ? err->message : "unknown error";
    if (err) g_error_free(err);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// librsvg reports XML faults as "... on line 3 column 1 of data: Premature end ..."; give them as
// "FILE:3:1: Premature end ..." like every other error of the build.
std::string WithLine(const std::string& path, const std::string& message) {
    // The match starts at "on line", so whatever stands before it in the message is dropped from
    // the result.
    static const std::regex kWhere(R"(on line (\d+) column (\d+) of [^:]*: (.*))");
    std::smatch m;
    if (std::regex_search(message, m, kWhere))
        return path + ":" + m[1].str() + ":" + m[2].str() + ": " + m[3].str();
    return path + ": " + message;
}

// Cairo keeps premultiplied native-endian ARGB; the atlas wants straight RGBA.
void CopyFromSurface(cairo_surface_t* surface, Image& out) {
    // Cairo may still hold pending drawing; the pixels may be read directly only after a flush.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are stepped by the stride in bytes, which may be larger than width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < out.width; ++x) {
            const uint32_t argb = row[x];
            const uint32_t a = argb >> 24;
            uint8_t* p = out.at(x, y);
            p[3] = static_cast<uint8_t>(a);
            if (a == 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            // Undoes the premultiplication, with a / 2 added to round to nearest: channel 64 at
            // alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 was handled above because it would
            // divide by zero.
            const uint32_t channel[3] = {(argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff};
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::min<uint32_t>(255, (channel[c] * 255 + a / 2) / a));
        }
    }
}

// Equal times count as newer. If either time cannot be read, as with a cache file that does not
// exist yet, the answer is false and the frame is rendered.
bool IsNewer(const std::string& a, const std::string& b) {
    std::error_code ec1, ec2;
    const auto ta = std::filesystem::last_write_time(a, ec1);
    const auto tb = std::filesystem::last_write_time(b, ec2);
    return !ec1 && !ec2 && ta >= tb;
}

}  // namespace

bool RasteriseSvg(const std::string& path, int width, int height, Image& out, std::string& error) {
    if (!std::filesystem::is_regular_file(path)) {
        error = path + ": no such SVG file";
        return false;
    }
    GError* err = nullptr;
    std::unique_ptr<RsvgHandle, HandleDeleter> handle(rsvg_handle_new_from_file(path.c_str(), &err));
    if (!handle) {
        error = WithLine(path, "not a readable SVG: " + TakeMessage(err));
        return false;
    }
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo returns a surface in an error state rather than null, so the status has to be asked
    // for.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error =
            path + ": cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " canvas";
        return false;
    }
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    // The load succeeded, so err is still null here, as GLib requires of an error passed in.
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &err)) {
        error = path + ": cannot render: " + TakeMessage(err);
        return false;
    }
    // The result is replaced only after rendering succeeded; a failed call leaves it as it was.
    out = Image(width, height);
    CopyFromSurface(surface.get(), out);
    return true;
}

bool LoadFrame(const std::string& svgPath, int width, int height, const std::string& cachePath, Image& out,
               std::string& error) {
    if (!cachePath.empty() && IsNewer(cachePath, svgPath)) {
        std::string ignored;
        // A damaged cache file or one of another size is passed over, and the render below
        // replaces whatever was loaded.
        if (assettool::LoadPng(cachePath, out, ignored) && out.width == width && out.height == height)
            return true;
    }
    if (!RasteriseSvg(svgPath, width, height, out, error)) return false;
    if (cachePath.empty()) return true;
    assettool::OutputSet files;
    // A cache that cannot be written only costs time on the next run.
    std::string ignored;
    if (files.stage(cachePath, assettool::EncodePng(out, 1), ignored)) files.commit(ignored);
    return true;
}

// Cuts the last four characters without looking at them, so it expects a name ending in ".svg".
// The size is part of the name so that one SVG used at two sizes gets two cache files.
std::string CacheName(const std::string& svg, int width, int height) {
    std::string stem = svg.size() > 4 ? svg.substr(0, svg.size() - 4) : svg;
    return stem + "@" + std::to_string(width) + "x" + std::to_string(height) + ".png";
}

}  // namespace atlas
