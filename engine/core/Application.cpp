/*
 * Brings up a backend, runs the frame loop on it and takes it down again. init has to succeed
 * before run, which starts the delegate and repeats runFrame: events, then the script, then a wait
 * for the frame's time, then the Director's main loop with the time step. pacing_ ties the timing
 * together: waitForFrame reads it to choose the wait, and notePacing measures the frames and may
 * change it. The rest serves the game around the loop: the writable folder, screenshots,
 * background notices and the device language.
 */
#include "engine/core/Application.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptRunner.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/FontCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

Application* Application::getInstance() {
    // Never deleted, so no destructor closes the backend at exit; that takes a call to shutdown.
    static Application* instance = new Application();
    return instance;
}

bool Application::init(const ApplicationOptions& options) {
    // A second init replaces the first. shutdown also forgets the script runner, so that has to be
    // set again after this call.
    if (platform_) shutdown();
    options_ = options;
    // Done before the backend starts, so that messages about a failed start can already go to the
    // log file.
    setUpWritableFolder();
    if (!options.searchPaths.empty()) FileUtils::getInstance()->setSearchPaths(options.searchPaths);

    std::unique_ptr<Platform> platform;
    if (options.backend == "headless") {
        platform = std::make_unique<HeadlessPlatform>();
    } else if (options.backend == "sdl") {
        platform = std::make_unique<SdlPlatform>();
    } else {
        log("[Application] unknown backend '%s' (use sdl or headless)", options.backend.c_str());
        return false;
    }
    // The backend stays in the local pointer until it has started. On failure it is destroyed
    // here, platform_ stays null, and run refuses to begin.
    if (!platform->init(options)) return false;
    // A failure is only logged: the application goes on without SDL_ttf. The check avoids a second
    // start when init is called again.
    if (!TTF_WasInit() && TTF_Init() != 0) log("[Application] SDL_ttf did not start: %s", TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    platform_ = std::move(platform);
    Director* director = Director::getInstance();
    director->setRenderer(platform_->getRenderer());
    // Makes the first frame due at once and gives its period a starting point.
    nextFrameTime_ = lastFrameTime_ = platform_->now();
    exitCode_ = 0;
    inBackground_ = false;
    // The vsync is on trial first. notePacing moves it to VSYNC or TIMER, and nothing leads back
    // from TIMER until the next init.
    pacing_ = platform_->isHeadless() ? Pacing::FIXED_STEP
              : platform_->hasVsync() ? Pacing::VSYNC_PROBE
                                      : Pacing::TIMER;
    periods_.clear();
    stats_ = FrameStats{};
    stats_.since = platform_->now();
    stats_.cpuSince = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    return true;
}

std::string Application::defaultWritablePath(bool create) {
#if defined(__linux__)
    // XDG_DATA_HOME=/data gives "/data/hearthtower/hearthtower/"; without it the base is
    // .local/share under HOME. A variable set to nothing counts as unset, and with neither the
    // answer is "".
    if (!create) {
        // SDL's rule on Linux, without creating the folders.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::string base = xdg && *xdg     ? std::string(xdg)
                           : home && *home ? std::string(home) + "/.local/share"
                                           : "";
        if (base.empty()) return "";
        if (base.back() != '/') base += '/';
        return base + "hearthtower/hearthtower/";
    }
#endif
    (void)create;
    // SDL creates the folder as it names it, and off Linux that happens whatever `create` says.
    // The string belongs to the caller, hence SDL_free; a null answer leaves the path empty.
    std::string path;
    if (char* pref = SDL_GetPrefPath("hearthtower", "hearthtower")) {
        path = pref;
        SDL_free(pref);
    }
    return path;
}

const char* Application::pacingName(Pacing pacing) {
    switch (pacing) {
        case Pacing::FIXED_STEP:
            return "fixed step";
        case Pacing::VSYNC_PROBE:
            return "checking the vsync";
        case Pacing::VSYNC:
            return "vsync";
        case Pacing::TIMER:
            return "frame timer";
    }
    return "?";
}

void Application::setUpWritableFolder() {
    std::string path = options_.writablePath;
    if (path.empty()) path = defaultWritablePath(true);
    // Not fatal: init carries on, but no writable path is set and no log file is opened.
    if (path.empty()) {
        log("[Application] no writable folder (%s); saving is off", SDL_GetError());
        return;
    }
    FileUtils::getInstance()->setWritablePath(path);
    if (options_.logToFile) Log::SetFile(FileUtils::getInstance()->getWritablePath() + "log.txt");
}

int Application::run(ApplicationProtocol* delegate) {
    if (!platform_) {
        log("[Application] run before init");
        return 1;
    }
    delegate_ = delegate;
    if (delegate_ && !delegate_->applicationDidFinishLaunching()) {
        log("[Application] the game did not start");
        // A failed start must not look like success: a code of 3 set by the delegate is kept,
        // while 0 becomes 1. applicationWillTerminate is not called on this path.
        return exitCode_ ? exitCode_ : 1;
    }
    while (runFrame()) {
    }
    if (delegate_) delegate_->applicationWillTerminate();
    // platform_ is checked again because the delegate may have called shutdown in the meantime.
    if (options_.verbose && platform_) reportFrameStats(platform_->now());
    return exitCode_;
}

bool Application::runFrame() {
    if (!platform_) return false;
    Director* director = Director::getInstance();
    // Ending through the Director lets a closed window take the same way out as a finished script,
    // in the check further down.
    if (!platform_->pollEvents()) director->end();
    if (script_ && !director->hasEnded()) {
        if (!script_->tick()) {
            // A failed script overrides the exit code; one that just finishes keeps whatever
            // setExitCode put there.
            exitCode_ = script_->hasFailed() ? 1 : exitCode_;
            director->end();
        }
    }
    if (director->hasEnded()) {
        // An end asked for before the frame still gets one main loop pass, with zero time so that
        // actions do not advance, and without waiting.
        director->mainLoop(0.0f);
        return false;
    }
    float dt;
    if (platform_->isHeadless()) {
        // The step is the same however long the real work takes, so headless runs do not depend on
        // the machine's speed. The platform's clock is moved on by the same amount.
        dt = options_.fixedStep;
        platform_->waitUntil(platform_->now() + dt);
    } else {
        // The wait comes before the clock is read, so the period spans it and the whole previous
        // frame.
        waitForFrame();
        const double now = platform_->now();
        const double period = now - lastFrameTime_;
        // After a stall (a breakpoint, a slow load) the step is capped so actions do not jump.
        dt = static_cast<float>(std::min(period, 0.25));
        lastFrameTime_ = now;
        // Adding to the due time rather than to now keeps small delays from piling up: due at
        // 1.000 s and run at 1.002 s, the next frame at 60 per second is due at 1.017 s. After a
        // stall until 1.5 s, the max makes it due at 1.5 s, so missed frames are not made up in a
        // burst.
        nextFrameTime_ = std::max(nextFrameTime_ + director->getAnimationInterval(), now);
        // Gets the uncapped period, since the check needs the real spacing of the frames.
        if (pacing_ == Pacing::VSYNC_PROBE || pacing_ == Pacing::VSYNC) notePacing(period);
    }
    director->mainLoop(dt);
    if (options_.verbose) noteFrameStats(platform_->now());
    return !director->hasEnded();
}

// A vsync'd show waits for the display by itself; the frame timer sleeps until the frame is due.
// Nothing shown (minimised, stopped) means nothing waits for the display, so the timer paces.
void Application::waitForFrame() {
    const bool vsync = pacing_ == Pacing::VSYNC || pacing_ == Pacing::VSYNC_PROBE;
    if (!vsync || !Director::getInstance()->isAnimating()) platform_->waitUntil(nextFrameTime_);
}

// Drivers may grant the vsync and not wait (a virtual display, a hidden window), or wait by
// spinning on the CPU (some GL drivers do): the first frames and then every few seconds tell, and
// the frame timer takes over from a vsync that does not wait or does not sleep.
void Application::notePacing(double period) {
    // At 60 frames a second the probe takes half a second and each later check four seconds.
    constexpr size_t kProbeFrames = 30;
    constexpr size_t kCheckFrames = 240;
    Director* director = Director::getInstance();
    // An empty list marks the start of a new measuring window; the clear further down leads back
    // here.
    if (periods_.empty()) {
        pacingSince_ = platform_->now();
        pacingCpuSince_ = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
        pacingWork_ = 0.0;
    }
    periods_.push_back(period);
    // This runs before the frame's main loop, so the value is the previous frame's work.
    pacingWork_ += director->getLastWorkSeconds();
    const size_t needed = pacing_ == Pacing::VSYNC_PROBE ? kProbeFrames : kCheckFrames;
    if (periods_.size() < needed) return;
    // The copy is there because nth_element reorders its input. The median, element 15 of 30 in
    // sorted order, ignores a few slow frames that would pull an average up.
    std::vector<double> sorted = periods_;
    periods_.clear();
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double interval = director->getAnimationInterval();
    const double wall = platform_->now() - pacingSince_;
    const double cpu = static_cast<double>(std::clock()) / CLOCKS_PER_SEC - pacingCpuSince_;
    // The share of a core spent outside the frames' own work: showing them, waiting for the
    // display. A driver that draws on the CPU spends much of it here too, so only most of a core
    // counts as spinning; pacing by the timer instead is never wrong, only without the tear-free
    // display.
    const double waiting = wall > 0.0 ? (cpu - pacingWork_) / wall : 0.0;
    // At 60 frames a second the limit is 12.5 ms. A display much faster than the interval falls
    // below it too: 144 Hz gives about 6.9 ms, and the timer then holds the game to its own rate.
    if (median >= 0.75 * interval && waiting < 0.8) {
        // Logged only when the probe ends, so the repeated checks stay silent while the vsync
        // holds.
        if (pacing_ == Pacing::VSYNC_PROBE)
            log("[Application] frames paced by the vsync (%.1f ms)", median * 1000.0);
        pacing_ = Pacing::VSYNC;
        return;
    }
    if (median >= 0.75 * interval) {
        log("[Application] the vsync waits on the CPU (%.0f%% of a core); frames paced by the frame timer",
            waiting * 100.0);
        // Left on, the driver would go on spinning in each show, on top of the timer's wait.
        platform_->setVsync(false);
    } else {
        log("[Application] the vsync does not wait (frames %.1f ms apart); frames paced by the frame timer",
            median * 1000.0);
    }
    pacing_ = Pacing::TIMER;
    // Under a fast vsync the due time runs ahead, since it grows by a full interval for each
    // frame. After 30 frames at 144 Hz it is about 0.29 s in the future, and without this line the
    // timer would sleep that long.
    nextFrameTime_ = platform_->now() + interval;
}

void Application::noteFrameStats(double now) {
    // Once a minute, and once more for the rest when the loop ends.
    constexpr double kReportSeconds = 60.0;
    Director* director = Director::getInstance();
    ++stats_.frames;
    stats_.work += director->getLastWorkSeconds();
    stats_.longest = std::max(stats_.longest, director->getLastWorkSeconds());
    stats_.present += director->getLastPresentSeconds();
    if (now - stats_.since >= kReportSeconds) reportFrameStats(now);
}

void Application::reportFrameStats(double now) {
    const double elapsed = now - stats_.since;
    // Keeps the divisions below away from zero.
    if (!(elapsed > 0.0) || stats_.frames == 0) return;
    const double cpu = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    const double frames = std::max(1, stats_.frames);
    // The rate comes from wall time, the averages from the measured work: 3600 frames in 60 s with
    // 18 s of work are 60.0 fps at 5.00 ms, and 24 s of CPU time make 40% of a core.
    log("[Application] %.1f fps, frame time %.2f ms average, %.2f ms longest, showing %.2f ms; %.0f%% of a "
        "core "
        "(%s)",
        stats_.frames / elapsed, stats_.work / frames * 1000.0, stats_.longest * 1000.0,
        stats_.present / frames * 1000.0, (cpu - stats_.cpuSince) / elapsed * 100.0, pacingName(pacing_));
    stats_ = FrameStats{};
    // Uses the values read above, so the next window begins where this one ends and no time is
    // lost between them.
    stats_.since = now;
    stats_.cpuSince = cpu;
}

// Stops early once the loop should end. The delegate's start and terminate calls belong to run and
// are not made here.
void Application::stepFrames(int count) {
    for (int i = 0; i < count; ++i)
        if (!runFrame()) break;
}

void Application::shutdown() {
    Director* director = Director::getInstance();
    // The order matters: the Director and the caches let go first, and the device textures are
    // released while the renderer they belong to still exists. SDL frees a renderer's textures
    // along with it, so releasing them after the platform is gone would touch freed memory.
    director->reset();
    director->setRenderer(nullptr);
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    Texture2D::releaseAllDeviceTextures();
    platform_.reset();
    // Both pointers are borrowed: they are forgotten here, not deleted.
    delegate_ = nullptr;
    script_ = nullptr;
    Log::SetFile("");
}

void Application::notifyEnterBackground() {
    // Repeated minimise events reach the delegate once, and the foreground call comes only after a
    // background one.
    if (inBackground_) return;
    inBackground_ = true;
    if (delegate_) delegate_->applicationDidEnterBackground();
}

void Application::notifyEnterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    if (delegate_) delegate_->applicationWillEnterForeground();
}

void Application::toggleFullscreen() {
    if (platform_) platform_->setFullscreen(!platform_->isFullscreen());
}

std::string Application::saveScreenshotToWritableFolder() {
    FileUtils* files = FileUtils::getInstance();
    const std::string folder = files->getWritablePath();
    if (folder.empty()) {
        log("[Application] no writable folder for the screenshot");
        return "";
    }
    char stamp[64];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "screenshot-%Y%m%d-%H%M%S", std::localtime(&now));
    // A second press within the same second gets the next free number, also while the first
    // file waits to be written at the end of the frame.
    static std::set<std::string> requested;
    std::string name;
    // The first try is the bare time stamp, the next ones add -2, -3 and so on up to -999; after
    // that the answer is "".
    for (int n = 1; n < 1000 && name.empty(); ++n) {
        std::string candidate = std::string(stamp) + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        if (!requested.count(folder + candidate) && !files->isFileExist(folder + candidate)) name = candidate;
    }
    if (name.empty()) {
        log("[Application] no free screenshot name in %s", folder.c_str());
        return "";
    }
    const std::string path = folder + name;
    // Reserves the name until the callback, because the file is not on disk yet and the file check
    // alone would hand it out twice.
    requested.insert(path);
    // The callback can run after this method has returned, so the name is captured by value;
    // requested is static and needs no capture.
    Director::getInstance()->requestScreenshot(path, [this, name](bool written, const std::string& file) {
        // Once written, the file itself blocks the name; after a failure the name is free again.
        requested.erase(file);
        if (!written) {
            Director::getInstance()->showNote("! " + name, 3.0f);
            return;
        }
        log("[Application] screenshot written to %s", file.c_str());
        Director::getInstance()->showNote(screenshotNoteText_ ? screenshotNoteText_(name) : name, 2.5f);
    });
    // Answered before the file is written, so a path here does not yet mean success.
    return path;
}

namespace {
std::string LanguageCodeFromLocale(const char* locale) {
    std::string code;
    // "ko_KR.UTF-8" gives "ko", "en-US" gives "en" and "fil_PH" gives "fil"; null gives "". The
    // cast to unsigned char is needed because tolower is undefined for negative values.
    for (const char* p = locale; p && *p && *p != '_' && *p != '-' && *p != '.' && code.size() < 3; ++p)
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return code;
}
}  // namespace

std::string Application::getCurrentLanguageCode() const {
    return preferredLanguageCode();
}

std::string Application::preferredLanguageCode() {
    std::string code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The list ends with an entry whose language is null, so this check also covers an empty
        // list.
        if (locales[0].language) code = LanguageCodeFromLocale(locales[0].language);
        SDL_free(locales);
    }
    if (code.empty()) {
        // LC_ALL overrides LC_MESSAGES, which overrides LANG. "C" and "POSIX" name no language, so
        // the search moves on: LC_ALL=C with LANG=ko_KR.UTF-8 gives "ko".
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value && *value && std::string(value) != "C" && std::string(value) != "POSIX") {
                code = LanguageCodeFromLocale(value);
                break;
            }
        }
    }
    return code.empty() ? "en" : code;
}

LanguageType Application::getCurrentLanguage() const {
    static const struct {
        const char* code;
        LanguageType type;
    } kLanguages[] = {{"en", LanguageType::ENGLISH},  {"ko", LanguageType::KOREAN},
                      {"ja", LanguageType::JAPANESE}, {"zh", LanguageType::CHINESE},
                      {"fr", LanguageType::FRENCH},   {"de", LanguageType::GERMAN},
                      {"es", LanguageType::SPANISH}};
    std::string code = getCurrentLanguageCode();
    for (const auto& language : kLanguages)
        if (code == language.code) return language.type;
    // A code outside the table, such as "pt", ends here; callers that need it can still ask
    // getCurrentLanguageCode.
    return LanguageType::OTHER;
}

}  // namespace eng
