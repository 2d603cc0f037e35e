// A tower floor as the player sees it (fog, the pulsing tile buttons, the enemies and objects, the
// party column and the buttons) on the headless backend at 1136 x 852, against a plain SDL loop
// drawing the very quads the engine drew (recorded from one of its frames) in the same order.
// Also the time to build a floor (the Dungeon layer, its map, objects and enemies).
//
//   tower [ASSET_DIR]
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/GameSystem.h"
#include "dungeon/Dungeon.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptRunner.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "frame/AppDelegate.h"
#include "frame/SceneManager.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"

namespace {

// Seconds as a double. The starting point of SDL's counter is arbitrary, so callers use only the
// difference of two readings.
double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Takes its copy by value, so sorting leaves the caller's samples in order. With an even count it
// returns the upper of the two middle values: 60 builds give index 30, the 31st smallest. No
// samples give 0.0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Forwards every call to the real renderer and, while recording, keeps the quads of the frame.
class RecordingRenderer : public eng::Renderer {
public:
    // Holds the texture as a borrowed pointer, so a recorded list can be replayed only while those
    // textures are alive.
    struct Quad {
        SDL_Texture* texture = nullptr;  // nullptr: a filled rectangle
        SDL_Rect source{};
        SDL_FRect target{};
        eng::Color4B color;
    };
    explicit RecordingRenderer(eng::Renderer* real) : real_(real) {}
    const char* getName() const override { return real_->getName(); }
    SDL_Renderer* getSDLRenderer() const override { return real_->getSDLRenderer(); }
    eng::Size getOutputSize() const override { return real_->getOutputSize(); }
    void beginFrame(const eng::Color4B& clear) override {
        // Cleared at the start of a recorded frame and not at its end, so the list survives the
        // unrecorded frames that follow and main can still replay and count it.
        if (recording_) quads_.clear();
        real_->beginFrame(clear);
    }
    void endFrame() override { real_->endFrame(); }
    void drawTexture(eng::Texture2D* texture, const SDL_Rect& source, bool rotated, const eng::Vec2& origin,
                     const eng::Vec2& u, const eng::Vec2& v, const eng::Color4B& modulate) override {
        // A null texture, one without an SDL texture behind it or a fully transparent call puts
        // nothing on screen, so it is not kept. Forwarding below does not depend on this test.
        if (recording_ && texture && texture->getSDLTexture() && modulate.a != 0 && !rotated)
            quads_.push_back({texture->getSDLTexture(), source, Rect(origin, u, v), modulate});
        real_->drawTexture(texture, source, rotated, origin, u, v, modulate);
    }
    void fillQuad(const eng::Vec2& origin, const eng::Vec2& u, const eng::Vec2& v,
                  const eng::Color4B& color) override {
        if (recording_ && color.a != 0) quads_.push_back({nullptr, {}, Rect(origin, u, v), color});
        real_->fillQuad(origin, u, v, color);
    }
    void drawLines(const eng::Vec2* points, int count, const eng::Color4B& color) override {
        real_->drawLines(points, count, color);
    }
    void fillPolygon(const eng::Vec2* points, int count, const eng::Color4B& color) override {
        real_->fillPolygon(points, count, color);
    }
    void setClipRect(const SDL_Rect* rect) override { real_->setClipRect(rect); }
    SDL_Texture* createTexture(SDL_Surface* surface) override { return real_->createTexture(surface); }
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
        return real_->readPixels(rgba, width, height);
    }
    void SetRecording(bool on) { recording_ = on; }
    const std::vector<Quad>& GetQuads() const { return quads_; }

private:
    // Turns a corner and two edge vectors into a rectangle with positive sizes. A negative extent
    // moves the corner instead: o = (100, 50), u = (-32, 0), v = (0, 48) gives x = 68, y = 50, w =
    // 32, h = 48.
    static SDL_FRect Rect(const eng::Vec2& o, const eng::Vec2& u, const eng::Vec2& v) {
        return {u.x < 0 ? o.x + u.x : o.x, v.y < 0 ? o.y + v.y : o.y, std::abs(u.x), std::abs(v.y)};
    }
    // Borrowed from the director, which must be given it back before this object goes out of
    // scope.
    eng::Renderer* real_;
    bool recording_ = false;
    std::vector<Quad> quads_;
};

// The same quads through SDL alone, modulation set only when it changes (as any SDL program would).
double RunPlain(SDL_Renderer* r, const std::vector<RecordingRenderer::Quad>& quads, int frames) {
    // Starts empty, so the first use of a texture sets its modulation whatever value the engine
    // left on it.
    std::map<SDL_Texture*, eng::Color4B> applied;
    std::vector<double> times;
    // Governs the filled rectangles only: copies follow the blend mode stored in their texture,
    // and a clear does not blend.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < frames; ++i) {
        const double t0 = Now();
        // Needed on each pass, because the fills below change the draw colour that the clear uses.
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const auto& q : quads) {
            if (!q.texture) {
                SDL_SetRenderDrawColor(r, q.color.r, q.color.g, q.color.b, q.color.a);
                SDL_RenderFillRectF(r, &q.target);
                continue;
            }
            auto it = applied.find(q.texture);
            // Quads of one texture coloured white, white, red cost two changes, not three. The map
            // outlives the frame, so a texture with a single colour is set once for the whole run.
            if (it == applied.end() || !(it->second == q.color)) {
                SDL_SetTextureColorMod(q.texture, q.color.r, q.color.g, q.color.b);
                SDL_SetTextureAlphaMod(q.texture, q.color.a);
                applied[q.texture] = q.color;
            }
            SDL_RenderCopyF(r, q.texture, &q.source, &q.target);
        }
        SDL_RenderPresent(r);
        times.push_back(Now() - t0);
    }
    return Median(times) * 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    eng::Log::SetQuiet(true);
    const std::string assets = argc > 1 ? argv[1] : HT_DEFAULT_ASSET_DIR;
    eng::ApplicationOptions options;
    options.backend = "headless";
    options.width = 1136;
    options.height = 852;
    options.searchPaths = {assets + "/"};
    // SDL may return null for the base path, and the working directory then takes its place. A
    // path from SDL ends in a separator, so the folder name is appended directly.
    options.writablePath = (std::string(SDL_GetBasePath() ? SDL_GetBasePath() : "./")) + "bench-data/";
    options.logToFile = false;
    auto* app = eng::Application::getInstance();
    if (!app->init(options)) {
        std::fprintf(stderr, "tower: the headless backend did not start\n");
        return 1;
    }
    AppDelegate::Options a;
    a.seeded = true;
    a.seed = 1;
    a.language = "ENG";
    a.ads = "none";
    AppDelegate delegate(a);
    if (!delegate.applicationDidFinishLaunching()) return 1;
    // Steps frames until the scene with id "0" is running, with a limit of 300 so a scene that
    // does not arrive cannot hang the benchmark.
    for (int i = 0;
         i < 300 && SceneManager::SceneIdOf(eng::Director::getInstance()->getRunningScene()) != "0"; ++i)
        app->stepFrames(1);

    auto* state = GameState::getInstance();
    state->CreateGame();
    GameData* run = GameState::getGame();
    run->NewGame();
    // The party gets raw pointers, so the family keeps ownership of its members.
    for (auto& member : run->GetFamily()) run->GetDungeonInfo().party.push_back(member.get());
    // Floor 21 of the first tower: fog, and the longest object list (about twenty units).
    run->SetAsset("STAGE", 0);
    run->SetAsset("LAST_FLOOR", 21);

    std::vector<double> builds;
    for (int i = 0; i < 60; ++i) {
        // Seeds 1 to 60 give each build its own rand() sequence, and the same 60 sequences on the
        // next run, so medians of different runs compare like with like.
        srand(static_cast<unsigned>(i + 1));
        const double t0 = Now();
        Dungeon* floor = Dungeon::create();
        // The clock stops here, so neither the null check nor the frame stepped below counts as
        // build time.
        builds.push_back(Now() - t0);
        if (!floor) {
            std::fprintf(stderr, "tower: the floor could not be built\n");
            return 1;
        }
        app->stepFrames(1);  // the pool lets it go
    }

    // Seeded again so the floor to be measured does not depend on how many random numbers the
    // builds used up.
    srand(7);
    if (!state->NextScene(3)) return 1;
    for (int i = 0;
         i < 300 && SceneManager::SceneIdOf(eng::Director::getInstance()->getRunningScene()) != "3"; ++i)
        app->stepFrames(1);
    // Null when there is no such node or it is of another type. The frame timings would then
    // measure some other screen, so main gives up.
    auto* layer = dynamic_cast<Dungeon*>(eng::ScriptRunner::findNode("dungeon"));
    if (!layer) return 1;
    int units = 0;
    // Counts direct children of the object node that are visible at this moment, before the
    // settling frames.
    for (eng::Node* child : layer->GetObjectNode()->getChildren()) units += child->isVisible() ? 1 : 0;
    app->stepFrames(120);

    eng::Director* director = eng::Director::getInstance();
    eng::Renderer* real = director->getRenderer();
    RecordingRenderer recorder(real);
    // Stays installed for the timed engine frames too, so they include the small cost of
    // forwarding each call.
    director->setRenderer(&recorder);
    std::vector<double> engineRounds, plainRounds;
    for (int round = 0; round < 3; ++round) {
        std::vector<double> times;
        for (int i = 0; i < 240; ++i) {
            const double t0 = Now();
            app->runFrame();
            times.push_back(Now() - t0);
        }
        engineRounds.push_back(Median(times) * 1000.0);
        // Recorded in a frame of its own, so storing quads is not timed. Each round records
        // afresh, and the plain loop replays the screen as it stands after that round's engine
        // frames.
        recorder.SetRecording(true);
        app->runFrame();
        recorder.SetRecording(false);
        plainRounds.push_back(RunPlain(real->getSDLRenderer(), recorder.GetQuads(), 240));
    }
    // The recorder lives on main's stack, so the director gets the real renderer back before
    // shutdown.
    director->setRenderer(real);
    // Load from other programs can only add time, so the lowest of the three medians is the best
    // estimate: 4.0, 3.6 and 3.8 ms give 3.6. The two minima may come from different rounds.
    const double engineMs = *std::min_element(engineRounds.begin(), engineRounds.end());
    const double plainMs = *std::min_element(plainRounds.begin(), plainRounds.end());
    std::printf("tower_floor_build: %.2f ms\n", Median(builds) * 1000.0);
    std::printf("tower_frame_engine: %.2f ms\n", engineMs);
    std::printf("tower_frame_plain_sdl: %.2f ms\n", plainMs);
    // Above 1 the engine is slower than plain SDL: 3.6 ms against 3.0 ms prints 1.200. A plain
    // time of zero prints 0 instead of dividing.
    std::printf("tower_frame_ratio: %.3f x\n", plainMs > 0 ? engineMs / plainMs : 0.0);
    // The count is that of the third round's recording, the last one to refill the list.
    std::printf("tower_frame_quads: %zu quads\n", recorder.GetQuads().size());
    std::printf("tower_floor_units: %d units\n", units);
    app->shutdown();
    return 0;
}
