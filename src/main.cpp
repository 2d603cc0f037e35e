/*
 * Turns the command line into one run of the game and its exit code. The options set up the
 * application and, unless headless, a sound device; control then goes either to the bot or to the
 * normal loop, which a script or the demo may drive. Both ways shut the application down before
 * closing the sound device. A bad command line exits with 2; a failed start, an unreadable script
 * or a demo folder that cannot be made exits with 1.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "autoplay/Autoplay.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Application.h"
#include "engine/core/FileUtils.h"
#include "engine/core/ScriptRunner.h"
#include "frame/AppDelegate.h"
#include "frame/CommandLine.h"
#include "frame/DemoScript.h"
#include "frame/SceneManager.h"

namespace {
// The folder this run keeps its files in, as --help shows it.
std::string DataFolder(const CommandLine& cl) {
    if (!cl.dataDir.empty()) return cl.dataDir.back() == '/' ? cl.dataDir : cl.dataDir + "/";
    return eng::Application::defaultWritablePath(false);
}
}  // namespace

int main(int argc, char** argv) {
    const CommandLine cl = CommandLine::Parse(argc, argv);
    // Checked before help, so a command line with an error reports it on stderr even when help was
    // asked for too.
    if (!cl.error.empty()) {
        std::fprintf(stderr, "hearthtower: %s\n%s", cl.error.c_str(),
                     CommandLine::Usage(DataFolder(cl)).c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLine::Usage(DataFolder(cl)).c_str(), stdout);
        return 0;
    }

    // The bot never plays in the player's own data folder.
    std::string dataDir = cl.dataDir;
    if (cl.autoplay && dataDir.empty()) {
        std::error_code error;
        std::filesystem::path dir = std::filesystem::temp_directory_path(error);
        // The process number keeps two simultaneous runs with the same seed out of each other's
        // files.
        dir /= "hearthtower-autoplay-" + std::to_string(cl.autoplaySeed) + "-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir, error);
        dataDir = dir.string();
    }

    eng::ApplicationOptions options;
    options.backend = cl.headless ? "headless" : "sdl";
    options.title = "Hearthtower";
    options.fullscreen = cl.fullscreen;
    options.width = cl.windowWidth;
    options.height = cl.windowHeight;
    options.writablePath = dataDir;
    options.searchPaths = {cl.assetDir.empty() ? std::string(HT_DEFAULT_ASSET_DIR) : cl.assetDir};
    options.verbose = cl.verbose;

    eng::Application* app = eng::Application::getInstance();
    if (!app->init(options)) {
        std::fprintf(stderr, "hearthtower: the %s backend could not start (see the lines above)\n",
                     options.backend.c_str());
        return 1;
    }

    // Sound on a device; headless runs keep the silent player, and so does a machine without one
    // (the engine says so in the log).
    if (!cl.headless) eng::AudioEngine::getInstance()->openDevice();

    // The application is given a plain pointer to this runner, so it must live in main's own
    // scope, past the end of the run, where its result is read.
    eng::ScriptRunner runner;
    std::string shots;
    // A script wins over the demo when both are set. Without either, no runner is handed to the
    // application.
    if (!cl.script.empty()) {
        if (!runner.loadFile(cl.script)) {
            std::fprintf(stderr, "hearthtower: cannot read the script %s\n", cl.script.c_str());
            return 1;
        }
        app->setScriptRunner(&runner);
    } else if (cl.demo) {
        shots = cl.shots.empty() ? eng::FileUtils::getInstance()->getWritablePath() + "demo" : cl.shots;
        if (!eng::FileUtils::getInstance()->createDirectory(shots)) {
            std::fprintf(stderr, "hearthtower: cannot make the folder %s for the demo's screenshots\n",
                         shots.c_str());
            return 1;
        }
        if (cl.demoImplied) std::fprintf(stderr, "hearthtower: no --script given: playing the demo\n");
        runner.loadText(DemoScript(shots));
        app->setScriptRunner(&runner);
    }
    eng::ScriptRunner::setSceneIdHook([](eng::Scene* scene) { return SceneManager::SceneIdOf(scene); });

    AppDelegate delegate(cl.app);
    if (cl.autoplay) {
        autoplay::Options bot;
        bot.seed = cl.autoplaySeed;
        bot.challenge = cl.autoplayChallenge;
        bot.maxDays = cl.autoplayDays;
        // The option is a percentage and the bot takes a fraction: 25 becomes 0.25. Dividing by
        // 100.0 keeps the decimals.
        bot.monkey = cl.autoplayMonkey / 100.0;
        if (!cl.autoplayReport.empty()) {
            bot.reportCsv = cl.autoplayReport;
            // The picture goes beside the table under the same name: "run.csv" gives "run.png",
            // and a plain "run" gives "run.png" as well.
            const size_t dot = bot.reportCsv.rfind('.');
            bot.reportPng =
                (dot == std::string::npos ? bot.reportCsv : bot.reportCsv.substr(0, dot)) + ".png";
        }
        // The bot receives the delegate itself in place of app->run, and its result becomes the
        // exit code without the script check below.
        const int code = autoplay::Bot::Run(delegate, bot);
        app->shutdown();
        eng::AudioEngine::getInstance()->closeDevice();
        return code;
    }
    const int code = app->run(&delegate);
    app->shutdown();
    eng::AudioEngine::getInstance()->closeDevice();
    if (runner.hasFailed()) {
        std::fprintf(stderr, "hearthtower: script failed: %s\n", runner.getError().c_str());
        // A failing code from the application is kept; a script failure only turns a 0 into 1.
        return code != 0 ? code : 1;
    }
    // shots is filled only on the demo path, so runs with a script of their own print nothing
    // here.
    if (!shots.empty()) std::printf("hearthtower: the demo's screenshots are in %s\n", shots.c_str());
    return code;
}
