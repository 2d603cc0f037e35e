// Frame cost of the engine against a plain SDL loop drawing the same quads in the same order, on
// the headless backend (SDL's software renderer, 1136 x 852): a full-screen background, N animated
// 64 x 64 sprites from one atlas and 50 labels mixing Korean and English. Also counts the heap
// allocations (operator new) per warm engine frame.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/ActionInterval.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Animation.h"
#include "engine/render/FontCache.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace {
// Counts calls, not bytes. It is atomic because other threads may allocate as well, and its
// constant initial value means it is ready before any static object's constructor allocates.
std::atomic<long> g_allocations{0};
}  // namespace

// GCC takes the replaced pair for a mismatch of new and free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Replaces the global operator for the whole program. The standard array form forwards to it and
// is counted too, while memory that C libraries take directly from malloc is not. A size of zero
// asks for one byte, because malloc(0) may return null and that would be taken for a failure.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Has to be free, since the replaced operator new takes its memory from malloc. Releases are not
// counted.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kWidth = 1136, kHeight = 852;
constexpr int kFrames = 8;  // animation frames in the atlas
constexpr float kFrameDelay = 0.1f;
constexpr int kLabels = 50;
constexpr float kStep = 1.0f / 60.0f;

// The y axis points up, as in the engine, and the plain loop turns it over with kHeight - y. The
// phase must stay from 0 to 7, because it is used as an index into the prepared animations.
struct Placement {
    float x, y;  // centre, design units
    int phase;   // first animation frame
};

// Ticks divided by their frequency give seconds. Only the difference of two calls has a meaning.
double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Takes a copy and sorts that. With 120 frames the answer is index 60, the upper of the two middle
// values, so a few interrupted frames do not shift it as they would a mean.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Four bytes per pixel in the order red, green, blue, alpha, which Put relies on when it writes a
// whole pixel at once. The caller frees the surface.
SDL_Surface* MakeSurface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

// Overwrites one pixel without blending or bounds checks, so x and y must lie inside the surface.
// The pitch is in bytes and is divided by 4 to count pixels: in the 512 wide atlas with a pitch of
// 2048, x 70 and y 2 is element 1094.
void Put(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, r, g, b, a);
}

// Eight 64 x 64 frames of a pulsing disc with soft edges, side by side.
SDL_Surface* MakeAtlas() {
    SDL_Surface* s = MakeSurface(64 * kFrames, 64);
    for (int f = 0; f < kFrames; ++f) {
        // 0.785 is about an eighth of a full turn, so the eight frames make one whole pulse and
        // the last leads back to the first. The radius runs from 10 to 30 and stays inside the 64
        // pixel cell.
        float radius = 20.0f + 10.0f * std::sin(static_cast<float>(f) * 0.785f);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The centre lies between pixels 31 and 32, which makes the disc symmetrical.
                float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
                // The edge fades over one pixel: with radius 20, a distance of 19.5 gives 0.5, or
                // an alpha of 127. Such half-transparent pixels make blending necessary.
                float alpha = std::clamp(radius - d, 0.0f, 1.0f);
                // The colours stay within a byte up to the last frame, where red is 215 and green
                // is 60.
                Put(s, f * 64 + x, y, static_cast<Uint8>(40 + f * 25), static_cast<Uint8>(200 - f * 20), 90,
                    static_cast<Uint8>(alpha * 255));
            }
    }
    return s;
}

// An opaque gradient, with red growing to the right and green growing downwards. Half way across,
// x 568 gives a red of 127.
SDL_Surface* MakeBackground() {
    SDL_Surface* s = MakeSurface(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            Put(s, x, y, static_cast<Uint8>(x * 255 / kWidth), static_cast<Uint8>(y * 255 / kHeight), 120,
                255);
    return s;
}

// Five texts take turns, and the number at the end makes all fifty labels different.
std::string LabelText(int i) {
    static const char* kTexts[] = {"Day 12 하루", "체력 HP 120", "Gold 3400 골드", "탑 Tower 7F",
                                   "훈련 Training"};
    return std::string(kTexts[i % 5]) + " " + std::to_string(i);
}

// Five columns and ten rows, filled row by row: label 7 is at 530, 120 and the last at 970, 760.
// The phase means nothing for a label and is 0.
Placement LabelPlace(int i) {
    return {90.0f + static_cast<float>(i % 5) * 220.0f, 40.0f + static_cast<float>(i / 5) * 80.0f, 0};
}

// The fixed seed gives the same list on every run, and a longer list begins with the same sprites
// as a shorter one. The centres keep 32 from the edges, with x from 32 to 1103 and y from 32 to
// 819, so each sprite is wholly on the screen and costs the same fill.
std::vector<Placement> Sprites(int count) {
    std::vector<Placement> list;
    unsigned int seed = 7;
    // A linear congruential generator that relies on unsigned overflow wrapping round. The lowest
    // bits of such a generator repeat quickly, so the shift drops them before the remainder is
    // taken.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < count; ++i)
        list.push_back({static_cast<float>(32 + next() % (kWidth - 64)),
                        static_cast<float>(32 + next() % (kHeight - 64)),
                        static_cast<int>(next() % kFrames)});
    return list;
}

// The time is the median frame, while the allocations are a mean over all measured frames.
struct Result {
    double ms = 0;
    double allocationsPerFrame = 0;
};

// --- the engine ---
Result RunEngine(const std::vector<Placement>& sprites, SDL_Surface* atlasPixels,
                 SDL_Surface* backgroundPixels, int warm, int measured) {
    auto* director = eng::Director::getInstance();
    auto* scene = eng::Scene::create();
    auto* background = eng::Sprite::createWithTexture(eng::Texture2D::createWithSurface(backgroundPixels));
    background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(background);
    eng::Texture2D* atlas = eng::Texture2D::createWithSurface(atlasPixels);
    // One animation for each starting frame, shared by all sprites of that phase. Phase 6 plays
    // frames 6, 7, 0, 1 and so on to 5, which matches the plain loop's sum of phase and frame.
    std::vector<eng::Animation*> animations;
    for (int phase = 0; phase < kFrames; ++phase) {
        eng::Vector<eng::SpriteFrame*> frames;
        for (int f = 0; f < kFrames; ++f)
            frames.pushBack(eng::SpriteFrame::createWithTexture(
                atlas, eng::Rect(static_cast<float>((phase + f) % kFrames * 64), 0, 64, 64)));
        animations.push_back(eng::Animation::createWithSpriteFrames(frames, kFrameDelay, 1));
    }
    // The background, the sprites and then the labels are added in the order in which the plain
    // loop draws them.
    for (const Placement& p : sprites) {
        eng::Animation* animation = animations[static_cast<size_t>(p.phase)];
        auto* sprite = eng::Sprite::createWithSpriteFrame(animation->getFrames().front());
        sprite->setPosition(p.x, p.y);
        sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
        scene->addChild(sprite);
    }
    for (int i = 0; i < kLabels; ++i) {
        auto* label = eng::Label::createWithSystemFont(LabelText(i), "", 20);
        Placement p = LabelPlace(i);
        label->setPosition(p.x, p.y);
        scene->addChild(label);
    }
    director->replaceScene(scene);
    auto* app = eng::Application::getInstance();
    // These frames take the one-time work, such as first use of the label texts, out of the
    // measurement.
    app->stepFrames(warm);
    std::vector<double> times;
    // The room is taken before the counter is read. Otherwise the growing list would add its own
    // allocations to the engine's.
    times.reserve(static_cast<size_t>(measured));
    long before = g_allocations.load();
    for (int i = 0; i < measured; ++i) {
        double t0 = Now();
        app->runFrame();
        times.push_back(Now() - t0);
    }
    long allocations = g_allocations.load() - before;
    Result r;
    r.ms = Median(times) * 1000.0;
    // Rare allocations show up as fractions: 30 over 120 frames are 0.25.
    r.allocationsPerFrame = static_cast<double>(allocations) / measured;
    // The measured scene is replaced and two frames are run, so it is not the running scene when
    // the plain loop begins.
    director->replaceScene(eng::Scene::create());
    app->stepFrames(2);
    return r;
}

// --- the same quads through SDL alone ---
double RunPlain(const std::vector<Placement>& sprites, SDL_Surface* atlasPixels,
                SDL_Surface* backgroundPixels, int warm, int measured) {
    // Draws to the engine's own target, so both loops go through the same SDL renderer and the
    // same software drawing.
    SDL_Renderer* r = eng::Director::getInstance()->getRenderer()->getSDLRenderer();
    SDL_Texture* atlas = SDL_CreateTextureFromSurface(r, atlasPixels);
    SDL_Texture* background = SDL_CreateTextureFromSurface(r, backgroundPixels);
    SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(background, SDL_BLENDMODE_BLEND);
    TTF_Font* font = eng::FontCache::getInstance()->getTTF(eng::FontCache::systemFontFile(), 20);
    std::vector<SDL_Texture*> labels;
    std::vector<SDL_FRect> labelRects;
    for (int i = 0; i < kLabels; ++i) {
        // The texts never change, so they are drawn once before the loop, which then only copies
        // them.
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, LabelText(i).c_str(), SDL_Color{255, 255, 255, 255});
        labels.push_back(SDL_CreateTextureFromSurface(r, s));
        SDL_SetTextureBlendMode(labels.back(), SDL_BLENDMODE_BLEND);
        Placement p = LabelPlace(i);
        // Turns a centre measured from the bottom into a top left corner measured from the top:
        // label 7 at height 120 has its centre 732 from the top. The surface's size is needed
        // here, so it is freed only afterwards.
        labelRects.push_back({p.x - s->w / 2.0f, kHeight - p.y - s->h / 2.0f, static_cast<float>(s->w),
                              static_cast<float>(s->h)});
        SDL_FreeSurface(s);
    }
    std::vector<double> times;
    double clock = 0;
    for (int i = 0; i < warm + measured; ++i) {
        double t0 = Now();
        // The animation follows the fixed step and not the real time, so the pictures are the same
        // on any machine.
        clock += kStep;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_Rect all{0, 0, kWidth, kHeight};
        SDL_FRect full{0, 0, kWidth, kHeight};
        SDL_RenderCopyF(r, background, &all, &full);
        // The clock is wrapped at 0.8 s and divided by 0.1: at 0.25 s the frame is 2. Rounding can
        // bring the quotient up to 8 just before the wrap, and the last remainder turns that into
        // 0.
        int frame =
            static_cast<int>(std::floor(std::fmod(clock, kFrames * kFrameDelay) / kFrameDelay)) % kFrames;
        for (const Placement& p : sprites) {
            // The remainder is taken before the multiplication: phase 6 and frame 3 give 9, which
            // wraps to 1 and starts at pixel 64.
            SDL_Rect src{(p.phase + frame) % kFrames * 64, 0, 64, 64};
            SDL_FRect dst{p.x - 32, kHeight - p.y - 32, 64, 64};
            SDL_RenderCopyF(r, atlas, &src, &dst);
        }
        for (size_t k = 0; k < labels.size(); ++k) SDL_RenderCopyF(r, labels[k], nullptr, &labelRects[k]);
        SDL_RenderPresent(r);
        // Presenting the frame is part of the time, as it is in the engine's frame. The warm-up
        // frames are drawn but not recorded.
        if (i >= warm) times.push_back(Now() - t0);
    }
    // The textures made in this function are destroyed, while the font stays with the engine's
    // cache.
    for (SDL_Texture* t : labels) SDL_DestroyTexture(t);
    SDL_DestroyTexture(atlas);
    SDL_DestroyTexture(background);
    return Median(times) * 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    eng::Log::SetQuiet(true);
    std::string assets = argc > 1 ? argv[1] : HT_DEFAULT_ASSET_DIR;
    eng::ApplicationOptions options;
    options.backend = "headless";
    options.width = kWidth;
    options.height = kHeight;
    options.searchPaths = {assets};
    options.writablePath = (std::string(SDL_GetBasePath() ? SDL_GetBasePath() : "./")) + "bench-data/";
    options.logToFile = false;
    if (!eng::Application::getInstance()->init(options)) {
        std::fprintf(stderr, "render: the headless backend did not start\n");
        return 1;
    }
    // Gives the director a running scene, which RunEngine then replaces.
    eng::Director::getInstance()->runWithScene(eng::Scene::create());
    eng::Application::getInstance()->stepFrames(1);
    // Checked once here at the size both loops use, because RunPlain draws with the font without
    // testing it.
    if (!eng::FontCache::getInstance()->getTTF(eng::FontCache::systemFontFile(), 20)) {
        std::fprintf(stderr, "render: no system font under %s\n", assets.c_str());
        return 1;
    }
    // Both loops make their textures from these two surfaces in every round, so they are kept
    // until all measuring is over.
    SDL_Surface* atlas = MakeAtlas();
    SDL_Surface* background = MakeBackground();
    for (int n : {100, 500, 2000}) {
        std::vector<Placement> sprites = Sprites(n);
        int measured = n >= 2000 ? 60 : 120;
        // Alternate the two so a busy machine slows both alike; keep the best round of each.
        std::vector<double> engine, plain, allocations;
        for (int round = 0; round < 3; ++round) {
            Result e = RunEngine(sprites, atlas, background, 30, measured);
            engine.push_back(e.ms);
            allocations.push_back(e.allocationsPerFrame);
            plain.push_back(RunPlain(sprites, atlas, background, 30, measured));
        }
        double e = *std::min_element(engine.begin(), engine.end());
        double p = *std::min_element(plain.begin(), plain.end());
        std::printf("engine_frame_n%d: %.3f ms\n", n, e);
        std::printf("plain_sdl_frame_n%d: %.3f ms\n", n, p);
        std::printf("ratio_n%d: %.3f x\n", n, p > 0 ? e / p : 0.0);
        // The highest count of the three rounds is printed, though the times above take the
        // lowest: a slow round may be the machine's doing, while an extra allocation is the
        // program's own.
        std::printf("allocations_per_warm_frame_n%d: %.2f count\n", n,
                    *std::max_element(allocations.begin(), allocations.end()));
    }
    // A story line typed out one character a frame: each step draws the label's text again.
    {
        const std::string line =
            "어느 날 탑 아래 마을에 낯선 여행자가 찾아왔습니다. A stranger came to town.";
        auto* scene = eng::Scene::create();
        auto* label = eng::Label::createWithSystemFont("", "", 28, eng::Size(900, 0));
        scene->addChild(label);
        eng::Director::getInstance()->replaceScene(scene);
        eng::Application::getInstance()->stepFrames(2);
        std::vector<double> times;
        // The end is counted in bytes. A Korean syllable takes three, so the ends 1 and 2 are
        // passed over and the first text drawn is the whole first syllable.
        for (size_t end = 1; end <= line.size(); ++end) {
            // Only whole characters: the next byte must not continue this one.
            if (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) continue;
            double t0 = Now();
            label->setString(line.substr(0, end));
            // Asking for the size straight away brings any layout that was put off until needed
            // into the timed step.
            label->getContentSize();
            times.push_back(Now() - t0);
        }
        std::printf("label_retype_step: %.3f ms\n", Median(times) * 1000.0);
    }
    // Freed before the engine shuts down, as they are SDL's objects and not the engine's.
    SDL_FreeSurface(atlas);
    SDL_FreeSurface(background);
    eng::Application::getInstance()->shutdown();
    return 0;
}
