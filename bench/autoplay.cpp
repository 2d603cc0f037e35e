// The figures of a whole story run played by the bot, headless on SDL's software renderer at full
// speed: the start to the first title frame (the catalog, fonts and atlases loaded), the run's wall
// time, the peak resident memory and the slowest frame of every scene against the 16.7 ms budget.
//   autoplay [--seed N] [--days N] [--window] [--start] [--data DIR] [--report FILE.csv]
// --window measures the start in a real window instead (SDL's video driver, e.g. under Xvfb) and
// plays no run; --start measures the headless start only.
#include "autoplay/Autoplay.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/ScriptRunner.h"
#include "engine/render/TextureCache.h"
#include "frame/AppDelegate.h"
#include "frame/SceneManager.h"

namespace {

// Seconds since the steady clock's arbitrary epoch. A single value means nothing, only the
// difference of two calls does, and setting the system's date during a run cannot distort it.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// This is the kernel's high-water mark for the process. It never falls, so reading it once after
// the run also covers the start, and it catches short peaks between the samples taken in main.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

// The resident memory now, from the kernel's status lines.
double ResidentMegabytes() {
    // Without the status file the figure is 0.0 and the bench goes on.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0.0;
    char line[256];
    double kilobytes = 0.0;
    // A line such as "VmRSS:   204800 kB" is read from its seventh character. atof skips the
    // blanks and stops at the unit, so 204800 is kept and returned as 200.0 MB.
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kilobytes = std::atof(line + 6);
    std::fclose(status);
    return kilobytes / 1024.0;
}

double Megabytes(size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

}  // namespace

// The exit status is 2 for a bad argument, 1 when the engine or the game does not start, 3 when
// the finished run's result is not ok, and 0 otherwise.
int main(int argc, char** argv) {
    unsigned int seed = 1;
    int days = 0;
    bool window = false;
    bool startOnly = false;
    std::string data = (std::filesystem::temp_directory_path() / "hearthtower-bench-autoplay").string();
    std::string report;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option with a value matches only when another argument follows, and ++i then consumes
        // it. A trailing "--seed" therefore matches no branch and ends in the usage text.
        if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--days" && i + 1 < argc)
            days = std::atoi(argv[++i]);
        else if (arg == "--window")
            window = true;
        else if (arg == "--start")
            startOnly = true;
        else if (arg == "--data" && i + 1 < argc)
            data = argv[++i];
        else if (arg == "--report" && i + 1 < argc)
            report = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: autoplay [--seed N] [--days N] [--window] [--start] [--data DIR] [--report "
                         "FILE.csv]\n");
            return 2;
        }
    }
    // The data directory is emptied first, including one named with --data, so the start meets no
    // files of an earlier run. This comes before the clock is read and is not part of the figures.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);

    const double start = Now();
    eng::ApplicationOptions options;
    options.backend = window ? "sdl" : "headless";
    options.writablePath = data;
    options.searchPaths = {HT_DEFAULT_ASSET_DIR};
    eng::Application* app = eng::Application::getInstance();
    if (!app->init(options)) {
        std::fprintf(stderr, "autoplay: the %s backend did not start\n", options.backend.c_str());
        return 1;
    }
    const double engineUp = Now() - start;
    // The engine's script runner learns scene ids through this hook. It is installed before the
    // first frame because the loop below recognises the title by its id.
    eng::ScriptRunner::setSceneIdHook([](eng::Scene* scene) { return SceneManager::SceneIdOf(scene); });
    AppDelegate::Options appOptions;
    appOptions.seed = seed;
    appOptions.seeded = true;
    appOptions.ads = "none";
    appOptions.language = "ENG";
    AppDelegate delegate(appOptions);
    if (!delegate.applicationDidFinishLaunching()) return 1;

    // The first frame that shows the title, drawn and presented.
    int frames = 0;
    double slowestStartFrame = 0.0;
    // The scene is looked at after its frame has run, so the frame that shows the title is counted
    // and timed too. The limit of 600 frames, ten seconds of game time, keeps a start without a
    // title from looping forever.
    while (frames < 600) {
        const double before = Now();
        app->runFrame();
        slowestStartFrame = std::max(slowestStartFrame, Now() - before);
        ++frames;
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (scene && eng::ScriptRunner::sceneId(scene) == "0") break;
    }
    // Measured from the same moment as engineUp, so the engine's own start is contained in this
    // figure.
    const double title = Now() - start;
    // std::clock counts from the start of the process and adds up its threads, so it includes the
    // work before the wall clock was started and can exceed the wall time when threads run in
    // parallel.
    const double titleCpu = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    std::printf("start_to_title_frame_%s: %.3f s\n", window ? "window" : "headless", title);
    // Steadier than the wall clock on a busy machine; the atlases' decoding threads count in full.
    std::printf("start_to_title_cpu: %.3f s (processor time of the whole process)\n", titleCpu);
    std::printf("start_to_title_frames: %d frames\n", frames);
    std::printf("start_engine_up: %.3f s\n", engineUp);
    std::printf("start_slowest_frame: %.3f s (the logo's loading of the catalog, fonts and atlases)\n",
                slowestStartFrame);
    std::printf("rss_at_title: %.1f MB\n", ResidentMegabytes());
    if (window || startOnly) {
        app->shutdown();
        return 0;
    }

    autoplay::Options bot;
    // The bot gets the same seed as the game, so one --seed value fixes both.
    bot.seed = seed;
    bot.maxDays = days;
    autoplay::Bot player(bot);
    const double runStart = Now();
    // Where the memory peaks: sampled every second of game time.
    double peakResident = 0.0, peakTextures = 0.0;
    std::string peakWhere;
    long frame = 0;
    auto* textures = eng::TextureCache::getInstance();
    // Each round is Tick, then the engine's frame, then AfterFrame. The run ends when Tick answers
    // false, or when the engine stops, in which case AfterFrame is left out for that frame.
    while (player.Tick()) {
        if (!app->runFrame()) break;
        player.AfterFrame();
        // Frames 60, 120, 180 and so on are sampled. Reading the status file every frame would add
        // its cost to the run's wall time.
        if (++frame % 60 != 0) continue;
        // Updated before the resident check below, so the texture peak and the resident peak may
        // come from different samples.
        peakTextures = std::max(peakTextures, Megabytes(textures->bytes()));
        const double resident = ResidentMegabytes();
        // The description is built only for a new maximum, so peakWhere belongs to the sample
        // whose figure is printed.
        if (resident <= peakResident) continue;
        peakResident = resident;
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        peakWhere = "scene " + (scene ? eng::ScriptRunner::sceneId(scene) : std::string("none")) +
                    " on day " + std::to_string(player.GetResult().days) + ", textures " +
                    std::to_string(static_cast<int>(Megabytes(textures->bytes()))) + " MB of which unused " +
                    std::to_string(static_cast<int>(Megabytes(textures->unusedBytes()))) + " MB";
    }
    // Taken before the game is ended and the report written, so neither counts as play.
    const double wall = Now() - runStart;
    delegate.applicationWillTerminate();
    if (!report.empty()) {
        const size_t dot = report.rfind('.');
        // The picture goes beside the table: "run.csv" gives "run.png", and a name without a dot,
        // such as "run", simply gets ".png" added.
        player.Report().Write(report, (dot == std::string::npos ? report : report.substr(0, dot)) + ".png");
    }
    const autoplay::Result& result = player.GetResult();
    std::printf("%s\n", player.SummaryLine().c_str());
    std::printf("full_run_wall: %.1f s\n", wall);
    std::printf("full_run_days: %d days\n", result.days);
    std::printf("full_run_frames: %ld frames\n", result.frames);
    // Every frame stands for a sixtieth of a second however long it took, so 7200 frames are 120 s
    // of game time.
    std::printf("full_run_game_time: %.0f s\n", result.frames / 60.0);
    std::printf("peak_rss: %.1f MB\n", PeakMegabytes());
    std::printf("peak_rss_sampled: %.1f MB (%s)\n", peakResident, peakWhere.c_str());
    std::printf("peak_texture_cache: %.1f MB\n", peakTextures);
    // The times are kept in seconds, so 0.0125 prints as 12.50 ms. The budget is only printed for
    // comparison and does not affect the exit status.
    for (const auto& [scene, seconds] : result.slowestFrame)
        std::printf("slowest_frame_scene_%s: %.2f ms (budget 16.7 ms)\n", scene.c_str(), seconds * 1000.0);
    for (const auto& [scene, seconds] : result.slowestSwitch)
        std::printf("slowest_switch_to_scene_%s: %.2f ms\n", scene.c_str(), seconds * 1000.0);
    for (const auto& [scene, seconds] : result.slowestFrameCpu)
        std::printf("slowest_frame_cpu_scene_%s: %.2f ms\n", scene.c_str(), seconds * 1000.0);
    for (const auto& [scene, seconds] : result.slowestSwitchCpu)
        std::printf("slowest_switch_cpu_to_scene_%s: %.2f ms\n", scene.c_str(), seconds * 1000.0);
    app->shutdown();
    return result.ok() ? 0 : 3;
}
