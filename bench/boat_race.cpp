// Frame cost of the boat race against a plain SDL loop drawing the same quads in the same order,
// on the headless backend (SDL's software renderer, 1136 x 852): the scrolling sea (19 x 14
// visible cells of the wrapped sea map), the two lane guides, two turning whirlpools, the rowing
// boat, the time, distance and speed labels and the "?" and give-up buttons. Both loops draw the
// time label's new text every frame and the distance's and speed's when they change, as the race
// does, and both filter only the turned whirlpools.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "festival/BoatRace.h"
#include "festival/FestivalCommon.h"
#include "frame/LogoScene.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"

namespace {

// The same numbers set the backend's size and the design resolution, so one design unit is one
// pixel and the plain loop can use the race's coordinates directly.
constexpr int kWidth = 1136, kHeight = 852;
// The plain loop moves by this fixed step and not by measured time, so a slow machine draws the
// same pictures as a fast one.
constexpr float kStep = 1.0f / 60.0f;
constexpr int kTile = 64;

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Works on its own copy, so the caller's order is kept. For an even count it takes the upper of
// the two middle values: with 240 frames that is index 120. A few stray slow frames hardly move
// it, and an empty list gives 0.0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The race itself, warmed up past its countdown; the whirlpools are kept in the other lanes so
// that the boat keeps its speed for the whole measurement.
double RunEngine(int warm, int measured) {
    auto* app = eng::Application::getInstance();
    // Each round begins with a new game, and the race's tutorial is marked as done before the
    // scene is made.
    GameState::getInstance()->CreateGame();
    GameState::getGame()->NewGame();
    GameState::getGame()->TutorialDone(TUTORIAL_BOAT_RACE);
    eng::Scene* scene = BoatRace::scene();
    // Zero stands for failure. Since main keeps the smallest of the rounds, a single failed round
    // is enough for it to report that the scene could not be made.
    if (!scene) return 0.0;
    eng::Director::getInstance()->replaceScene(scene);
    app->stepFrames(2);
    auto* race = dynamic_cast<BoatRace*>(scene->getChildByName("boat_race"));
    if (!race) return 0.0;
    // With a warm-up of 30 this is 270 frames, or 4.5 s of game time.
    app->stepFrames(4 * 60 + warm);
    // These are the values RunPlain starts from: 40000 to go, a clock of 10 s and a speed of 10.
    // They are set after the warm-up so that it does not use up any of the distance.
    race->SetProgress(40000.0f, 10.0f, 10.0f);
    std::vector<double> times;
    for (int i = 0; i < measured; ++i) {
        // Done before the clock is read, so moving a whirlpool costs the measurement nothing.
        // Sharing the boat's exact height is the test for being in its lane.
        for (int v = 0; v < BoatRace::VORTEX_COUNT; ++v)
            if (race->GetVortex(v)->getPositionY() == race->GetBoat()->getPositionY())
                race->GetVortex(v)->setPositionY(race->GetSeaY(v == 0 ? 1 : 3));
        double t0 = Now();
        app->runFrame();
        times.push_back(Now() - t0);
    }
    // An empty scene takes over and two frames are run, so that the race is no longer the running
    // scene when the plain loop draws through the same renderer.
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    app->stepFrames(2);
    return Median(times) * 1000.0;
}

// A picture and the part of it to draw. The texture is borrowed from the engine's caches and must
// not be destroyed here.
struct Piece {
    SDL_Texture* texture = nullptr;
    SDL_Rect source{};
};

// Looks only among the sprite frames already loaded, so the atlas has to be loaded first. An
// unknown name gives a null texture and an empty rectangle.
Piece FrameOf(const std::string& name) {
    Piece p;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame || !frame->getTexture()) return p;
    p.texture = frame->getTexture()->getSDLTexture();
    p.source = frame->getTextureRegion();
    return p;
}

// Draws black text into a new texture, which the caller owns and must destroy, and stores its
// place in "at". With anchorRight the given x is the right edge: text 200 wide at 1116 starts at
// 916, so a growing label extends to the left. Otherwise the same parameter is the left edge. When
// the text cannot be drawn the answer is null and "at" is left as it was.
SDL_Texture* Text(SDL_Renderer* r, TTF_Font* font, const std::string& text, SDL_FRect& at, float right,
                  float top, bool anchorRight) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{0, 0, 0, 255});
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    at = {anchorRight ? right - s->w : right, top, static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
    return t;
}

// Does the race's movement and drawing by hand and returns the median frame in milliseconds. It
// draws through the engine's own renderer with the engine's textures and fonts, so the target and
// the pixels are the same and the difference is what the engine adds.
double RunPlain(int warm, int measured) {
    SDL_Renderer* r = eng::Director::getInstance()->getRenderer()->getSDLRenderer();
    eng::Texture2D* tiles = eng::TextureCache::getInstance()->addImage("map/tiles.png");
    // Has to come before the FrameOf calls below, which find only loaded frames.
    GameState::getInstance()->LoadSpriteFrame("images/boat_race.plist");
    // The sea is a single cell of the tile picture, the second column of the second row, repeated
    // over the whole screen.
    const Piece sea{tiles ? tiles->getSDLTexture() : nullptr, SDL_Rect{kTile * 1, kTile * 1, kTile, kTile}};
    const Piece boat = FrameOf("boat_1.png"), vortex = FrameOf("vortex.png"), box = FrameOf("box.png");
    const Piece cancel = FrameOf("command_cancel.png");
    // The icon is centred at x 135 and 105 above the bottom edge, the middle of the second button:
    // its box starts at x 100 and 140 above the bottom, and half of 70 is 35.
    const SDL_FRect cancelAt{135.0f - cancel.source.w / 2.0f, kHeight - 105.0f - cancel.source.h / 2.0f,
                             static_cast<float>(cancel.source.w), static_cast<float>(cancel.source.h)};
    // Draws a box as nine quads. The corners keep their 24 pixels while the middle strips stretch
    // to the remaining 22, so a box at 20 has its cuts at 20, 44, 66 and 90. Stretching the
    // picture as one quad would distort the border and draw fewer quads than the race.
    auto drawBox = [r, &box](float left, float top) {
        const int inset = 24;
        const SDL_Rect& b = box.source;
        const int sx[4] = {b.x, b.x + inset, b.x + b.w - inset, b.x + b.w};
        const int sy[4] = {b.y, b.y + inset, b.y + b.h - inset, b.y + b.h};
        const float dx[4] = {left, left + inset, left + 70 - inset, left + 70};
        const float dy[4] = {top, top + inset, top + 70 - inset, top + 70};
        for (int yy = 0; yy < 3; ++yy)
            for (int xx = 0; xx < 3; ++xx) {
                SDL_Rect src{sx[xx], sy[yy], sx[xx + 1] - sx[xx], sy[yy + 1] - sy[yy]};
                SDL_FRect dst{dx[xx], dy[yy], dx[xx + 1] - dx[xx], dy[yy + 1] - dy[yy]};
                SDL_RenderCopyF(r, box.texture, &src, &dst);
            }
    };
    TTF_Font* big = eng::FontCache::getInstance()->getTTF(eng::FontCache::systemFontFile(), 50);
    TTF_Font* mid = eng::FontCache::getInstance()->getTTF(eng::FontCache::systemFontFile(), 32);
    TTF_Font* small = eng::FontCache::getInstance()->getTTF(eng::FontCache::systemFontFile(), 30);
    SDL_FRect distanceAt, speedAt, helpAt, recordAt;
    // The distance and speed textures are replaced in the first round of the loop, because the
    // shown values start at -1. Making them here means there is always a texture to destroy before
    // the new one is stored.
    SDL_Texture* distance = Text(r, big, "400 m to go", distanceAt, kWidth - 20.0f, 20.0f, true);
    SDL_Texture* speed = Text(r, small, "Speed 10", speedAt, kWidth - 20.0f, 80.0f, true);
    SDL_Texture* help = Text(r, big, "?", helpAt, 45.0f, kHeight - 125.0f, false);
    std::vector<double> times;
    float seaX = 0.0f, clock = 10.0f, angle = 0.0f, vortexX = kWidth + 100.0f;
    float remaining = 40000.0f, speedNow = 10.0f, second = 0.0f;
    int shownMetres = -1, shownSpeed = -1;
    for (int i = 0; i < warm + measured; ++i) {
        double t0 = Now();
        clock += kStep;
        // Pixels moved in this frame: at speed 10 that is 64 * 10 / 60, about 10.7.
        const float step = kStep * kTile * speedNow;
        remaining -= step;
        second += kStep;
        // The speed rises by one each second. Subtracting 1 and not setting zero keeps the
        // fraction left over, so the seconds do not drift. Over 270 frames the speed climbs from
        // 10 to about 14.
        if (second >= 1.0f) {
            second -= 1.0f;
            speedNow += 1.0f;
        }
        // The offset is kept above -64 and at most 0. From -60 a step of 10.7 leads to -70.7,
        // which wraps to -6.7. The jump cannot be seen because every cell looks the same.
        seaX -= step;
        while (seaX <= -kTile) seaX += kTile;
        vortexX -= step;
        // A whirlpool reaches 48 to each side of its centre, so at -100 it has left the screen,
        // and at 1236 it has not yet entered it.
        if (vortexX < -100.0f) vortexX = kWidth + 100.0f;
        // Two turns a second, which is 12 degrees a frame.
        angle = std::fmod(angle + kStep * 720.0f, 360.0f);
        char record[32];
        std::snprintf(record, sizeof record, "%.2f s", static_cast<double>(clock));
        SDL_Texture* time = Text(r, mid, record, recordAt, 20.0f, 20.0f, false);
        // A metre is 100 units and the division drops the rest: after the first step 39989 gives
        // 399. The label's texture is made again only when this number changes.
        const int metres = static_cast<int>(remaining) / 100;
        if (metres != shownMetres) {
            shownMetres = metres;
            SDL_DestroyTexture(distance);
            distance =
                Text(r, big, std::to_string(metres) + " m to go", distanceAt, kWidth - 20.0f, 20.0f, true);
        }
        const int whole = static_cast<int>(speedNow);
        if (whole != shownSpeed) {
            shownSpeed = whole;
            SDL_DestroyTexture(speed);
            speed = Text(r, small, "Speed " + std::to_string(whole), speedAt, kWidth - 20.0f, 80.0f, true);
        }

        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        // Rounded down to a whole pixel so that neighbouring cells meet exactly, without seams or
        // blended edges.
        const float x0 = std::floor(seaX);
        // The 14 rows are counted from the bottom edge: the last starts at 788 and the first at
        // -44, partly above the screen. Columns are added until one would start beyond the right
        // edge, which makes 18 or 19 depending on the offset.
        for (int row = 0; row < 14; ++row)
            for (int col = 0; col * kTile + x0 < kWidth; ++col) {
                SDL_FRect dst{x0 + static_cast<float>(col * kTile),
                              static_cast<float>(kHeight - (14 - row) * kTile), kTile, kTile};
                if (dst.y + kTile <= 0) continue;
                SDL_RenderCopyF(r, sea.texture, &sea.source, &dst);
            }
        // This mode applies to filled shapes, not to textures, which carry their own. Without it
        // the guides would be solid white and not a quarter opaque.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 255, 255, 255, 64);
        // The guides lie on the borders between the three lanes, with their tops at 567 and 283.
        // Being 2 high, each covers one pixel on either side.
        for (int k = 1; k < 3; ++k) {
            SDL_FRect guide{0, kHeight - kHeight * k / 3.0f - 1.0f, kWidth, 2};
            SDL_RenderFillRectF(r, &guide);
        }
        // Turned pictures are filtered as the engine draws them; pictures at their own size are not.
        SDL_SetTextureScaleMode(vortex.texture, SDL_ScaleModeLinear);
        // The centres are 710 and 142 from the top, the bottom and top lanes. The boat at 426 has
        // the middle lane to itself.
        for (int v = 0; v < 2; ++v) {
            SDL_FRect dst{vortexX - 48.0f, kHeight - (kHeight / 6.0f + (v * 2) * kHeight / 3.0f) - 48.0f, 96,
                          96};
            // A null centre turns the picture about the middle of its target rectangle.
            SDL_RenderCopyExF(r, vortex.texture, &vortex.source, &dst, angle, nullptr, SDL_FLIP_NONE);
        }
        // The scale mode belongs to the texture, not to the single draw. If the boat shares its
        // texture with the whirlpools, the linear mode set above would still hold here.
        SDL_SetTextureScaleMode(boat.texture, SDL_ScaleModeNearest);
        SDL_FRect boatAt{100.0f - 64.0f, kHeight / 2.0f - 40.0f, 128, 80};
        SDL_RenderCopyF(r, boat.texture, &boat.source, &boatAt);
        // The "?" and give-up buttons: 9-slice boxes of 70 x 70, the second with its icon.
        for (float left : {20.0f, 100.0f}) drawBox(left, kHeight - 140.0f);
        SDL_RenderCopyF(r, cancel.texture, &cancel.source, &cancelAt);
        SDL_RenderCopyF(r, distance, nullptr, &distanceAt);
        SDL_RenderCopyF(r, time, nullptr, &recordAt);
        SDL_RenderCopyF(r, speed, nullptr, &speedAt);
        SDL_RenderCopyF(r, help, nullptr, &helpAt);
        SDL_RenderPresent(r);
        // The time label lives for one frame. It is destroyed after the frame is presented but
        // before the clock is read, so making and freeing it both count.
        SDL_DestroyTexture(time);
        // The first "warm" frames run in full but are not recorded.
        if (i >= warm) times.push_back(Now() - t0);
    }
    // Only the textures made by Text are destroyed. The pieces and the fonts stay with the
    // engine's caches.
    for (SDL_Texture* t : {distance, speed, help}) SDL_DestroyTexture(t);
    GameState::getInstance()->ClearBeforeNextScene();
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
    // SDL may have no base path to give, and then the working directory is used.
    options.writablePath = (std::string(SDL_GetBasePath() ? SDL_GetBasePath() : "./")) + "bench-data/";
    options.logToFile = false;
    if (!eng::Application::getInstance()->init(options)) {
        std::fprintf(stderr, "boat_race: the headless backend did not start\n");
        return 1;
    }
    eng::Director::getInstance()->setDesignResolutionSize(kWidth, kHeight, eng::ResolutionPolicy::NO_BORDER);
    // A running scene has to exist before RunEngine can replace it.
    eng::Director::getInstance()->runWithScene(eng::Scene::create());
    eng::Application::getInstance()->stepFrames(1);
    // Comes before the rounds, which create games and look up pictures on top of what is loaded
    // here.
    LogoScene::LoadGame();
    // Alternate the two so a busy machine slows both alike; keep the best round of each.
    std::vector<double> engine, plain;
    for (int round = 0; round < 3; ++round) {
        engine.push_back(RunEngine(30, 240));
        plain.push_back(RunPlain(30, 240));
    }
    const double e = *std::min_element(engine.begin(), engine.end());
    const double p = *std::min_element(plain.begin(), plain.end());
    // Checked before printing, because a zero from RunEngine means that no race was measured.
    if (e <= 0.0) {
        std::fprintf(stderr, "boat_race: the race scene could not be made under %s\n", assets.c_str());
        return 1;
    }
    std::printf("boat_race_frame: %.3f ms\n", e);
    std::printf("boat_race_plain_sdl_frame: %.3f ms\n", p);
    std::printf("boat_race_ratio: %.3f x\n", p > 0 ? e / p : 0.0);
    eng::Application::getInstance()->shutdown();
    return 0;
}
