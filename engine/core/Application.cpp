#include "engine/core/Application.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <ctime>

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
    static Application* instance = new Application();
    return instance;
}

bool Application::init(const ApplicationOptions& options) {
    if (platform_) shutdown();
    options_ = options;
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
    if (!platform->init(options)) return false;
    if (!TTF_WasInit() && TTF_Init() != 0) log("[Application] SDL_ttf did not start: %s", TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    platform_ = std::move(platform);
    Director* director = Director::getInstance();
    director->setRenderer(platform_->getRenderer());
    nextFrameTime_ = lastFrameTime_ = platform_->now();
    exitCode_ = 0;
    inBackground_ = false;
    return true;
}

void Application::setUpWritableFolder() {
    std::string path = options_.writablePath;
    if (path.empty()) {
        if (char* pref = SDL_GetPrefPath("hearthtower", "hearthtower")) {
            path = pref;
            SDL_free(pref);
        }
    }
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
        return exitCode_ ? exitCode_ : 1;
    }
    while (runFrame()) {
    }
    return exitCode_;
}

bool Application::runFrame() {
    if (!platform_) return false;
    Director* director = Director::getInstance();
    if (!platform_->pollEvents()) director->end();
    if (script_ && !director->hasEnded()) {
        if (!script_->tick()) {
            exitCode_ = script_->hasFailed() ? 1 : exitCode_;
            director->end();
        }
    }
    if (director->hasEnded()) {
        director->mainLoop(0.0f);
        return false;
    }
    double interval = director->getAnimationInterval();
    float dt;
    if (platform_->isHeadless()) {
        dt = options_.fixedStep;
        platform_->waitUntil(platform_->now() + dt);
    } else {
        platform_->waitUntil(nextFrameTime_);
        double now = platform_->now();
        // After a stall (a breakpoint, a slow load) the step is capped so actions do not jump.
        dt = static_cast<float>(std::min(now - lastFrameTime_, 0.25));
        lastFrameTime_ = now;
        nextFrameTime_ = std::max(nextFrameTime_ + interval, now);
    }
    director->mainLoop(dt);
    return !director->hasEnded();
}

void Application::stepFrames(int count) {
    for (int i = 0; i < count; ++i)
        if (!runFrame()) break;
}

void Application::shutdown() {
    Director* director = Director::getInstance();
    director->reset();
    director->setRenderer(nullptr);
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    Texture2D::releaseAllDeviceTextures();
    platform_.reset();
    delegate_ = nullptr;
    script_ = nullptr;
    Log::SetFile("");
}

void Application::notifyEnterBackground() {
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
    std::string folder = FileUtils::getInstance()->getWritablePath();
    if (folder.empty()) {
        log("[Application] no writable folder for the screenshot");
        return "";
    }
    char name[64];
    std::time_t now = std::time(nullptr);
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", std::localtime(&now));
    std::string path = folder + name;
    if (!Director::getInstance()->saveScreenshot(path)) return "";
    log("[Application] screenshot written to %s", path.c_str());
    return path;
}

namespace {
std::string LanguageCodeFromLocale(const char* locale) {
    std::string code;
    for (const char* p = locale; p && *p && *p != '_' && *p != '-' && *p != '.' && code.size() < 3; ++p)
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return code;
}
}  // namespace

std::string Application::getCurrentLanguageCode() const { return preferredLanguageCode(); }

std::string Application::preferredLanguageCode() {
    std::string code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) code = LanguageCodeFromLocale(locales[0].language);
        SDL_free(locales);
    }
    if (code.empty()) {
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
    return LanguageType::OTHER;
}

}  // namespace eng
