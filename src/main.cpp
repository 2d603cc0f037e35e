#include <cstdio>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Application.h"
#include "engine/core/ScriptRunner.h"
#include "frame/AppDelegate.h"
#include "frame/CommandLine.h"
#include "frame/DemoScript.h"
#include "frame/SceneManager.h"

int main(int argc, char** argv) {
    const CommandLine cl = CommandLine::Parse(argc, argv);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "hearthtower: %s\n%s", cl.error.c_str(), CommandLine::Usage());
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }

    eng::ApplicationOptions options;
    options.backend = cl.headless ? "headless" : "sdl";
    options.title = "Hearthtower";
    options.fullscreen = cl.fullscreen;
    options.width = cl.windowWidth;
    options.height = cl.windowHeight;
    options.writablePath = cl.dataDir;
    options.searchPaths = {cl.assetDir.empty() ? std::string(HT_DEFAULT_ASSET_DIR) : cl.assetDir};

    eng::Application* app = eng::Application::getInstance();
    if (!app->init(options)) {
        std::fprintf(stderr, "hearthtower: the %s backend could not start (see the lines above)\n",
                     options.backend.c_str());
        return 1;
    }

    // Sound on a real device; headless runs and machines without one keep the silent player.
    if (!cl.headless && !eng::AudioEngine::getInstance()->openDevice())
        std::fprintf(stderr, "hearthtower: no sound device, playing silently\n");

    eng::ScriptRunner runner;
    if (!cl.script.empty()) {
        if (!runner.loadFile(cl.script)) {
            std::fprintf(stderr, "hearthtower: cannot read the script %s\n", cl.script.c_str());
            return 1;
        }
        app->setScriptRunner(&runner);
    } else if (cl.demo) {
        runner.loadText(DemoScript(cl.shots));
        app->setScriptRunner(&runner);
    }
    eng::ScriptRunner::setSceneIdHook([](eng::Scene* scene) { return SceneManager::SceneIdOf(scene); });

    AppDelegate delegate(cl.app);
    const int code = app->run(&delegate);
    app->shutdown();
    eng::AudioEngine::getInstance()->closeDevice();
    if (runner.hasFailed()) {
        std::fprintf(stderr, "hearthtower: script failed: %s\n", runner.getError().c_str());
        return code != 0 ? code : 1;
    }
    return code;
}
