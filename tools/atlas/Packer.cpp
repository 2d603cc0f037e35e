#include "tools/atlas/Packer.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>

namespace atlas {

namespace {

struct Candidate {
    int width;
    int height;
};

// Power-of-two page sizes up to maxSize, smallest area first, then the squarer, then the wider.
std::vector<Candidate> PageCandidates(int maxSize) {
    std::vector<Candidate> out;
    for (int w = 16; w <= maxSize; w *= 2) {
        for (int h = 16; h <= maxSize; h *= 2) out.push_back({w, h});
    }
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        const long areaA = static_cast<long>(a.width) * a.height;
        const long areaB = static_cast<long>(b.width) * b.height;
        if (areaA != areaB) return areaA < areaB;
        const int sideA = std::max(a.width, a.height), sideB = std::max(b.width, b.height);
        return sideA != sideB ? sideA < sideB : a.width > b.width;
    });
    return out;
}

// Packs the rects into a page of the given size (the trailing padding may hang over the edge:
// it is empty). Answers true when all were placed.
bool TryPack(std::vector<stbrp_rect>& rects, int width, int height, int padding) {
    const int targetW = width + padding;
    const int targetH = height + padding;
    std::vector<stbrp_node> nodes(static_cast<size_t>(targetW));
    stbrp_context context;
    stbrp_init_target(&context, targetW, targetH, nodes.data(), targetW);
    for (stbrp_rect& r : rects) r.was_packed = 0;
    return stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1;
}

}  // namespace

bool PackFrames(const std::vector<FrameSize>& frames, const PackOptions& options, PackResult& out,
                std::string& error) {
    const int border = 2 * options.extrude + options.padding;
    std::vector<bool> rotated(frames.size(), false);
    std::vector<stbrp_rect> pending;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Lying every tall frame down makes the skyline packer's rows flatter.
        rotated[i] = options.allowRotation && frames[i].height > frames[i].width;
        const int w = rotated[i] ? frames[i].height : frames[i].width;
        const int h = rotated[i] ? frames[i].width : frames[i].height;
        if (w + 2 * options.extrude > options.maxSize || h + 2 * options.extrude > options.maxSize) {
            error = "frame " + std::to_string(i) + " (" + std::to_string(frames[i].width) + " x " +
                    std::to_string(frames[i].height) + ") does not fit a page of " +
                    std::to_string(options.maxSize);
            return false;
        }
        pending.push_back({static_cast<int>(i), w + border, h + border, 0, 0, 0});
    }

    PackResult result;
    result.placements.resize(frames.size());
    const std::vector<Candidate> sizes = PageCandidates(options.maxSize);
    while (!pending.empty()) {
        for (const Candidate& c : sizes) {
            if (TryPack(pending, c.width, c.height, options.padding)) break;
        }
        // When even the largest page is too small, the frames placed on it make one page and the
        // rest go on to the next (the loop above ended with the largest size).
        const int page = static_cast<int>(result.pages.size());
        PageSize used;
        std::vector<stbrp_rect> rest;
        for (const stbrp_rect& r : pending) {
            if (!r.was_packed) {
                rest.push_back(r);
                continue;
            }
            result.placements[static_cast<size_t>(r.id)] = {
                page, r.x + options.extrude, r.y + options.extrude, rotated[static_cast<size_t>(r.id)]};
            used.width = std::max(used.width, r.x + r.w - options.padding);
            used.height = std::max(used.height, r.y + r.h - options.padding);
        }
        if (rest.size() == pending.size()) {
            error = "the packer placed nothing on an empty page";
            return false;
        }
        // The page ends where its frames end: no renderer of ours needs power-of-two sides, and
        // the empty rows would cost their memory and their decoding at every start (the UI
        // atlas was 2048 x 2048 for frames reaching 1165 rows down).
        result.pages.push_back({used.width, used.height});
        pending = std::move(rest);
    }
    out = std::move(result);
    return true;
}

}  // namespace atlas
