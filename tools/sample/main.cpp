// hearthtower-sample: the engine's sample scene. In a window by default; --headless draws on a
// memory surface. --shot FILE writes a screenshot after --frames N frames (default 90) and exits;
// --script FILE plays a UI script instead.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SampleAssets.h"
#include "SampleScene.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptRunner.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

// What the command line asks for. `frames` counts only together with `shot`, and a script wins
// when both are given, since main checks `script` first.
struct Options {
    bool headless = false;
    std::string shot;
    std::string script;
    std::string dataDir;
    std::string assets = HT_SAMPLE_ASSET_DIR;
    int frames = 90;
};

// Fills `o` over its defaults and answers false on anything it does not know, which main turns
// into the usage text and exit code 2. An option missing its value fails the `hasValue` test and
// ends in the last branch too.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--shot" && hasValue) {
            o.shot = argv[++i];
        } else if (arg == "--script" && hasValue) {
            o.script = argv[++i];
        } else if (arg == "--data-dir" && hasValue) {
            o.dataDir = argv[++i];
        } else if (arg == "--assets" && hasValue) {
            o.assets = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            o.frames = std::atoi(argv[++i]);
            // atoi gives 0 for text that is no number, so the lower bound turns down `--frames
            // abc` as well as 0 and negative counts.
            if (o.frames < 1 || o.frames > 100000) return false;
        } else {
            return false;
        }
    }
    return true;
}

// The design rule the game uses: fill and crop at 1136 x 852, or show all of 1136 x 640 on wide screens.
class SampleApp : public eng::ApplicationProtocol {
public:
    explicit SampleApp(std::string folder) : folder_(std::move(folder)) {}
    bool applicationDidFinishLaunching() override {
        auto* director = eng::Director::getInstance();
        director->setDesignResolutionSize(1136, 852, eng::ResolutionPolicy::NO_BORDER);
        eng::Size visible = director->getVisibleSize();
        // 1136 / 640 is exactly 1.775, so only a view wider than the second design size switches:
        // 16:9 gives 1.778 and shows all, 4:3 gives 1.333 and keeps the crop.
        if (visible.width / visible.height > 1.775f)
            director->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::SHOW_ALL);
        director->setAnimationInterval(1.0 / 60.0);
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("images/ui.plist");
        sample::SampleScene* scene = sample::SampleScene::create(folder_);
        if (!scene) return false;
        director->runWithScene(scene);
        return true;
    }

private:
    std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: hearthtower-sample [--headless] [--frames N] [--shot FILE.png] [--script FILE]"
                     " [--data-dir DIR] [--assets DIR]\n");
        return 2;
    }
    // The command line wins; the environment is asked only when it gave no directory.
    if (o.dataDir.empty())
        if (const char* env = std::getenv("HEARTHTOWER_DATA_DIR")) o.dataDir = env;
    eng::ApplicationOptions options;
    options.backend = o.headless ? "headless" : "sdl";
    options.title = "Hearthtower engine sample";
    options.writablePath = o.dataDir;
    options.searchPaths = {o.assets};
    auto* app = eng::Application::getInstance();
    if (!app->init(options)) return 1;
    // The generated assets have to be on disk before the scene is created, because the scene is
    // handed this folder.
    std::string folder = eng::FileUtils::getInstance()->getWritablePath() + "sample/";
    if (!eng::FileUtils::getInstance()->createDirectory(folder) || !sample::WriteSampleAssets(folder))
        return 1;

    SampleApp delegate(folder);
    eng::ScriptRunner script;
    int code = 0;
    if (!o.script.empty()) {
        if (!script.loadFile(o.script)) return 1;
        app->setScriptRunner(&script);
        code = app->run(&delegate);
    } else if (!o.shot.empty()) {
        // There is no run() in this branch, so the launch step is called by hand; without it
        // stepFrames would have no scene to draw.
        if (!delegate.applicationDidFinishLaunching()) return 1;
        app->stepFrames(o.frames);
        code = eng::Director::getInstance()->saveScreenshot(o.shot) ? 0 : 1;
        if (code == 0) std::printf("sample: screenshot written to %s\n", o.shot.c_str());
    } else {
        code = app->run(&delegate);
    }
    // Shutdown comes after the screenshot, which still needs the director.
    app->shutdown();
    return code;
}
