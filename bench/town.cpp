// Frame cost of the town's busiest screen against plain SDL drawing the very same quads: the real
// town scene, headless (SDL's software renderer, 1136 x 852), with the whole family's cards, the
// calendar in the middle of the screen and the rest animation (six sleepers, faces, twelve gauges
// with their numbers) all shown at once. One engine frame is recorded call by call through a
// renderer that passes everything on; the plain loop replays those calls with SDL alone.
#include "town/Town.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/GameSetting.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "frame/SceneManager.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "town/AnimationNode.h"

namespace {

// The output size, which also gives the centre where OpenBusyTown puts the calendar.
constexpr int kWidth = 1136, kHeight = 852;

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Sorts its own copy. For the 120 samples used here it returns index 60, the upper of the two
// middle values, and 0.0 for none.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// One SDL call of a frame, as plain SDL would make it.
struct Call {
    // The kind decides which fields count. COPY reads texture, source and dst, COPY_EX also angle
    // and flip, FILL dst and color, CLIP clip and clipRect. SKEW marks a quad that SDL's rectangle
    // copies cannot express.
    enum Kind { COPY, COPY_EX, FILL, CLIP, SKEW } kind = COPY;
    // Stays null for FILL and CLIP. RunPlain relies on this to tell which calls need a texture's
    // modulation.
    SDL_Texture* texture = nullptr;
    SDL_Rect source{};
    SDL_FRect dst{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{255, 255, 255, 255};
    bool clip = false;
    SDL_Rect clipRect{};
};

// Passes every call on to the game's renderer and, while recording, notes it.
class RecordingRenderer : public eng::Renderer {
public:
    explicit RecordingRenderer(eng::Renderer* inner) : inner_(inner) {}
    bool recording = false;
    // In drawing order, which the replay must keep because later calls cover earlier ones and
    // clips affect what follows. Nothing here empties the list, so a second recording would be
    // appended to the first.
    std::vector<Call> calls;

    const char* getName() const override { return inner_->getName(); }
    SDL_Renderer* getSDLRenderer() const override { return inner_->getSDLRenderer(); }
    eng::Size getOutputSize() const override { return inner_->getOutputSize(); }
    void beginFrame(const eng::Color4B& clear) override { inner_->beginFrame(clear); }
    void endFrame() override { inner_->endFrame(); }
    void drawTexture(eng::Texture2D* texture, const SDL_Rect& source, bool rotated, const eng::Vec2& origin,
                     const eng::Vec2& u, const eng::Vec2& v, const eng::Color4B& modulate) override {
        inner_->drawTexture(texture, source, rotated, origin, u, v, modulate);
        if (recording && texture && texture->getSDLTexture() && modulate.a != 0)
            calls.push_back(Quad(texture->getSDLTexture(), source, rotated, origin, u, v, modulate));
    }
    void fillQuad(const eng::Vec2& origin, const eng::Vec2& u, const eng::Vec2& v,
                  const eng::Color4B& color) override {
        inner_->fillQuad(origin, u, v, color);
        if (!recording) return;
        Call c;
        c.kind = Call::FILL;
        // The smaller of the two ends is the left or top edge: origin.x = 200 with u.x = -50 gives
        // x = 150 and width 50.
        c.dst = {std::min(origin.x, origin.x + u.x), std::min(origin.y, origin.y + v.y), std::fabs(u.x),
                 std::fabs(v.y)};
        c.color = {color.r, color.g, color.b, color.a};
        calls.push_back(c);
    }
    void drawLines(const eng::Vec2* points, int count, const eng::Color4B& color) override {
        inner_->drawLines(points, count, color);
    }
    void fillPolygon(const eng::Vec2* points, int count, const eng::Color4B& color) override {
        inner_->fillPolygon(points, count, color);
    }
    void setClipRect(const SDL_Rect* rect) override {
        inner_->setClipRect(rect);
        if (!recording) return;
        Call c;
        c.kind = Call::CLIP;
        // A null or empty rectangle is noted as no clip, which the replay passes to SDL as null to
        // turn clipping off. A real one is copied by value, so the record does not depend on the
        // caller's pointer.
        c.clip = rect && rect->w > 0 && rect->h > 0;
        if (c.clip) c.clipRect = *rect;
        calls.push_back(c);
    }
    SDL_Texture* createTexture(SDL_Surface* surface) override { return inner_->createTexture(surface); }
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
        return inner_->readPixels(rgba, width, height);
    }

private:
    // Translates a corner and two edge vectors into one SDL copy, trying the cheapest form first:
    // a straight copy, then a flip, then a rotation about the centre. The vectors come by value
    // because the rotated case rewrites them.
    static Call Quad(SDL_Texture* texture, const SDL_Rect& source, bool rotated, eng::Vec2 o, eng::Vec2 u,
                     eng::Vec2 v, const eng::Color4B& modulate) {
        Call c;
        c.texture = texture;
        c.source = source;
        c.color = {modulate.r, modulate.g, modulate.b, modulate.a};
        // The source is stored turned by a quarter, so the corner and edges are renamed to follow
        // the stored pixels. With o = (0, 0), u = (30, 0), v = (0, 50) they become o = (0, 50), u
        // = (0, -50), v = (30, 0). The code below then yields an angle of -90 and dst = (-10, 10,
        // 50, 30), which once turned covers the same 30 by 50 area.
        if (rotated) {
            const eng::Vec2 u0 = u;
            o = o + v;
            u = -v;
            v = u0;
        }
        // Edges along the axes need no angle. With o = (100, 10), u = (-40, 0), v = (0, 20) the
        // result is dst = (60, 10, 40, 20) with a horizontal flip. An unflipped quad stays a COPY,
        // which spares the plain loop the costlier call.
        if (std::fabs(u.y) < 1e-4f && std::fabs(v.x) < 1e-4f) {
            const int flip = (u.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (v.y < 0 ? SDL_FLIP_VERTICAL : 0);
            c.dst = {u.x < 0 ? o.x + u.x : o.x, v.y < 0 ? o.y + v.y : o.y, std::fabs(u.x), std::fabs(v.y)};
            c.kind = flip ? Call::COPY_EX : Call::COPY;
            c.flip = static_cast<SDL_RendererFlip>(flip);
            return c;
        }
        const float width = u.length(), height = v.length();
        // Perpendicular edges have a dot product of zero. The tolerance grows with the area, 5.001
        // for a 100 by 50 quad, so rounding does not count as skew, and the added constant keeps
        // it above zero for tiny quads.
        if (std::fabs(u.dot(v)) > 1e-3f * width * height + 1e-3f) {
            c.kind = Call::SKEW;
            return c;
        }
        // A negative cross product means the edges have swapped handedness. One horizontal flip
        // plus a rotation covers every mirrored case, as a vertical flip equals a horizontal one
        // turned by 180 degrees. The flip reverses the image's x axis, so the angle is taken from
        // -u.
        const bool mirrored = u.x * v.y - u.y * v.x < 0;
        const eng::Vec2 axis = mirrored ? -u : u;
        const eng::Vec2 center = o + (u + v) * 0.5f;
        c.kind = Call::COPY_EX;
        // With y pointing down, a positive atan2 angle turns clockwise, the same direction SDL
        // uses, so only radians need converting to degrees.
        c.angle = std::atan2(axis.y, axis.x) * 180.0 / M_PI;
        c.flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
        // SDL turns the rectangle about its centre when given no pivot, so dst is the unturned
        // rectangle placed around the quad's centre.
        c.dst = {center.x - width * 0.5f, center.y - height * 0.5f, width, height};
        return c;
    }

    // Borrowed. main puts it back in the director before the recorder goes out of scope.
    eng::Renderer* inner_;
};

// The recorded frame through SDL alone: the same copies, with a texture's modulation set only when
// it changes, as any careful SDL program would.
double RunPlain(const std::vector<Call>& calls, int warm, int measured) {
    SDL_Renderer* r = eng::Director::getInstance()->getRenderer()->getSDLRenderer();
    std::unordered_map<SDL_Texture*, SDL_Color> applied;
    applied.reserve(256);
    // Reads the modulation the engine's frames left on the textures, so the first comparison in
    // the loop is against SDL's real state. It runs before the clock starts and is not timed.
    for (const Call& c : calls)
        if (c.texture) {
            Uint8 red, green, blue, alpha;
            SDL_GetTextureColorMod(c.texture, &red, &green, &blue);
            SDL_GetTextureAlphaMod(c.texture, &alpha);
            applied[c.texture] = {red, green, blue, alpha};
        }
    std::vector<double> times;
    for (int i = 0; i < warm + measured; ++i) {
        const double t0 = Now();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Call& c : calls) {
            if (c.texture) {
                // The loop above entered every texture in the list, so this lookup does not
                // insert. Being a reference, the assignment below updates the map for later calls
                // and later frames.
                SDL_Color& now = applied[c.texture];
                if (now.r != c.color.r || now.g != c.color.g || now.b != c.color.b || now.a != c.color.a) {
                    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                    SDL_SetTextureAlphaMod(c.texture, c.color.a);
                    now = c.color;
                }
            }
            switch (c.kind) {
                case Call::COPY:
                    SDL_RenderCopyF(r, c.texture, &c.source, &c.dst);
                    break;
                case Call::COPY_EX:
                    SDL_RenderCopyExF(r, c.texture, &c.source, &c.dst, c.angle, nullptr, c.flip);
                    break;
                case Call::FILL:
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                    // Replaces the draw colour, which is why the frame sets black again before its
                    // clear.
                    SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
                    SDL_RenderFillRectF(r, &c.dst);
                    break;
                case Call::CLIP:
                    SDL_RenderSetClipRect(r, c.clip ? &c.clipRect : nullptr);
                    break;
                // Draws nothing. main counts these separately, so the output shows how many quads
                // the plain loop leaves out.
                case Call::SKEW:
                    break;
            }
        }
        SDL_RenderPresent(r);
        // Taken after the present, so the sample covers the whole frame, as the engine's does.
        if (i >= warm) times.push_back(Now() - t0);
    }
    return Median(times) * 1000.0;
}

// The engine's side of the comparison: untimed warm-up frames, then one sample for each whole
// frame, with the median in milliseconds as in RunPlain.
double RunEngine(int warm, int measured) {
    auto* app = eng::Application::getInstance();
    app->stepFrames(warm);
    std::vector<double> times;
    for (int i = 0; i < measured; ++i) {
        const double t0 = Now();
        app->runFrame();
        times.push_back(Now() - t0);
    }
    return Median(times) * 1000.0;
}

// The town with its busiest things on screen at once; nullptr when it cannot be opened.
Town* OpenBusyTown() {
    GameState* state = GameState::getInstance();
    state->CreateGame();
    GameData* run = GameState::getGame();
    run->NewGame();
    run->TutorialDone(1);
    // Asks for a loss of half of each member's current HP: 80 gives AddHp(-40).
    for (auto& member : run->GetFamily()) member->AddHp(-member->GetHp() / 2);
    if (!state->NextScene(SCENE_TOWN)) return nullptr;
    // Gives the scene change a few frames to take effect before the running scene is looked up.
    eng::Application::getInstance()->stepFrames(3);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Null when no scene is running, or when the child is missing or is not a Town. All three
    // cases are reported to main the same way.
    Town* town = scene ? dynamic_cast<Town*>(scene->getChildByName("town")) : nullptr;
    if (!town) return nullptr;
    // Comes before the visibility changes below, so that they have the last word on what is shown.
    town->ChangeMode(Town::MODE_REST);
    // The rest goes on showing: its ticks stop, its sleepers keep breathing.
    town->GetAnimationNode()->pause();
    town->GetContainer(Town::CONTAINER_PANELS)->setVisible(true);
    // Stopped before it is shown and placed, so no running action can move or hide it during the
    // measurement.
    town->GetCalendar()->stopAllActions();
    town->GetCalendar()->setVisible(true);
    town->GetCalendar()->setPosition(eng::Vec2(kWidth / 2.0f, kHeight / 2.0f));
    return town;
}

}  // namespace

int main(int argc, char** argv) {
    eng::Log::SetQuiet(true);
    const std::string assets = argc > 1 ? argv[1] : HT_DEFAULT_ASSET_DIR;
    eng::ApplicationOptions options;
    options.backend = "headless";
    options.width = kWidth;
    options.height = kHeight;
    options.searchPaths = {assets};
    options.writablePath = (std::string(SDL_GetBasePath() ? SDL_GetBasePath() : "./")) + "bench-data/";
    options.logToFile = false;
    if (!eng::Application::getInstance()->init(options)) {
        std::fprintf(stderr, "town: the headless backend did not start\n");
        return 1;
    }
    GameSetting::getInstance()->ReadLanguageTable();
    GameSetting::getInstance()->SetLanguage(GameSetting::LANGUAGE_KOREAN);
    SceneManager::RegisterScenes();
    GameState* state = GameState::getInstance();
    state->Init();
    for (const char* key : {"UI_PLIST", "CHARACTER_PLIST"})
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(state->GetResourcePath(key));
    // An empty scene to start from, so the director already has one running when the town is
    // requested.
    eng::Director::getInstance()->runWithScene(eng::Scene::create());
    eng::Application::getInstance()->stepFrames(1);
    if (!OpenBusyTown()) {
        std::fprintf(stderr, "town: the town scene could not be opened\n");
        return 1;
    }

    auto* director = eng::Director::getInstance();
    eng::Renderer* game = director->getRenderer();
    RecordingRenderer recorder(game);
    // RunPlain also reaches SDL through this object, which hands out the inner renderer's SDL
    // renderer. The timed engine frames pass through it with recording off, at the cost of one
    // more call each.
    director->setRenderer(&recorder);
    eng::Application::getInstance()->stepFrames(30);
    // Thirty frames have run to let the screen settle. The flag is on for exactly one frame, so
    // the list holds one complete picture.
    recorder.recording = true;
    eng::Application::getInstance()->stepFrames(1);
    recorder.recording = false;
    // Fills and clip changes go into neither count, so the two totals can be lower than the number
    // of recorded calls.
    size_t skews = 0, copies = 0;
    for (const Call& c : recorder.calls) {
        if (c.kind == Call::SKEW) ++skews;
        if (c.kind == Call::COPY || c.kind == Call::COPY_EX) ++copies;
    }

    // Alternate the two so a busy machine slows both alike; keep the best round of each.
    std::vector<double> engine, plain;
    // Each round replays the same recorded frame and uses the same warm-up and sample counts on
    // both sides.
    for (int round = 0; round < 3; ++round) {
        engine.push_back(RunEngine(30, 120));
        plain.push_back(RunPlain(recorder.calls, 30, 120));
    }
    // Restored before shutdown, since the recorder is a local of main.
    director->setRenderer(game);
    // Each side takes its own lowest median, so the two need not come from the same round.
    const double e = *std::min_element(engine.begin(), engine.end());
    const double p = *std::min_element(plain.begin(), plain.end());
    std::printf("town_busy_quads: %zu count\n", copies);
    std::printf("town_busy_skewed_quads: %zu count\n", skews);
    std::printf("town_busy_engine_frame: %.3f ms\n", e);
    std::printf("town_busy_plain_sdl_frame: %.3f ms\n", p);
    // Above 1 the engine costs more than plain SDL: 6.0 ms against 5.0 ms prints 1.200. A plain
    // time of zero prints 0 instead of dividing.
    std::printf("town_busy_ratio: %.3f x\n", p > 0 ? e / p : 0.0);
    eng::Application::getInstance()->shutdown();
    return 0;
}
