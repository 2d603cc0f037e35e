/*
 * Carries a run from its start-up options to its first running scene. The constructor keeps the
 * options and seeds the random generator; applicationDidFinishLaunching then loads the settings,
 * fits the view, installs the services and runs the scene that CreateFirstScene picks. Settings
 * and view come first because scenes read their texts and the visible area while they are being
 * built. The other callbacks stop and restart animation and music around the background, and let
 * an open settings screen save at the end.
 */
#include "frame/AppDelegate.h"

#include <cstdlib>
#include <ctime>
#include <memory>

#include "catalog/GameSetting.h"
#include "catalog/GameSound.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "frame/GalleryScene.h"
#include "frame/HouseAdCard.h"
#include "frame/LogoScene.h"
#include "frame/SceneManager.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/StringUtil.h"
#include "state/GameData.h"
#include "state/SaveCheck.h"
#include "state/file/SaveContainer.h"
#include "system/SystemLayer.h"
#include "system/service/AdServiceHelper.h"
#include "system/service/HostBridge.h"
#include "system/service/HouseAdService.h"
#include "system/service/MainThread.h"

namespace {
constexpr float kDesignWidth = 1136.0f;
constexpr float kDesignHeight = 852.0f;
constexpr float kWideDesignHeight = 640.0f;
// 1136 / 640 = 1.775, the shape of the wide design itself; the tall design is 1136 / 852 = 1.333.
constexpr float kWideRatio = 1.775f;
}  // namespace

AppDelegate::AppDelegate() : AppDelegate(Options{}) {}

AppDelegate::AppDelegate(const Options& options) : options_(options) {
    SceneManager::RegisterScenes();
    // The separate flag makes 0 a seed like the others: the number alone could not tell --seed 0
    // from no seed.
    std::srand(options_.seeded ? options_.seed : static_cast<unsigned int>(std::time(nullptr)));
    eng::GLContextAttrs attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    eng::Application::getInstance()->setGLContextAttrs(attrs);
}

bool AppDelegate::SetUpView() {
    auto* director = eng::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::NO_BORDER);
    // The tall design is set first so that there is a visible area to measure. A 1280x720 window
    // has the ratio 1.778, above 1.775, and moves on to the wide design; 1136x852 has 1.333 and
    // keeps this one. A zero height counts as not wide and is not divided by.
    const eng::Size visible = director->getVisibleSize();
    bool wide = visible.height > 0.0f && visible.width / visible.height > kWideRatio;
    if (wide)
        director->setDesignResolutionSize(kDesignWidth, kWideDesignHeight, eng::ResolutionPolicy::SHOW_ALL);
    return wide;
}

void AppDelegate::LoadSettings(const std::string& languageOverride) {
    GameSetting* setting = GameSetting::getInstance();
    setting->ReadLanguageTable();
    setting->Init();
    if (setting->IsLoadable()) setting->Load();
    // Comes after Load so that it wins over the stored choice. Other texts, such as the empty
    // default, leave the language as it was.
    if (languageOverride == "KOR") setting->SetLanguage(GameSetting::LANGUAGE_KOREAN);
    if (languageOverride == "ENG") setting->SetLanguage(GameSetting::LANGUAGE_ENGLISH);
}

void AppDelegate::InstallServices() const {
    AdServiceHelper* ads = GameState::getInstance()->GetAdHelper();
    if (options_.ads != "none") {
        auto house = std::make_unique<HouseAdService>();
        house->SetPresenter(std::make_unique<HouseAdCard>());
        ads->SetService(std::move(house));
    }
    // Set even with --ads none. The two handlers mirror each other: music then engine on the way
    // in, engine then music on the way out.
    ads->SetPauseHandlers(
        [] {
            GameSound::getInstance()->PauseMusic();
            eng::Director::getInstance()->pause();
        },
        [] {
            eng::Director::getInstance()->resume();
            GameSound::getInstance()->ResumeMusic();
        });
    // An import must be a story save the game can show before it may replace a slot.
    HostBridge::Install(std::make_unique<DesktopHostBridge>([](const std::vector<unsigned char>& bytes) {
        return SaveCheck::CheckImport(bytes.data(), bytes.size(), "import");
    }));
}

eng::Scene* AppDelegate::CreateFirstScene() const {
    if (options_.gallery) {
        LogoScene::LoadGame();
        return GalleryScene::createScene();
    }
    // Scene 0 is a real scene, so -1 stands for no choice.
    if (options_.scene >= 0) {
        // A tester's way in: the catalog and atlases as the logo loads them, a new story run, then
        // the scene straight from its factory.
        LogoScene::LoadGame();
        // The run has to exist before NewGame can fill it, and both precede the factory, whose
        // scene may read the run while it is built.
        GameState::getInstance()->CreateGame();
        GameState::getGame()->NewGame();
        eng::Scene* scene = GameState::getInstance()->GetSceneManager()->GetNextScene(
            options_.scene, options_.sceneParameters, SceneManagerBase::EFFECT_NONE, 0.0f);
        if (!scene) eng::log("[AppDelegate] Scene %d could not be made from its parameters", options_.scene);
        return scene;
    }
    return LogoScene::createScene();
}

bool AppDelegate::applicationDidFinishLaunching() {
    LoadSettings(options_.language);
    auto* director = eng::Director::getInstance();
    SetUpView();
    // The screens lay out in this visible area; a desktop window resized or made fullscreen later
    // shows all of it, letterboxed, instead of cropping what was laid out.
    director->keepVisibleAreaOnResize(true);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    InstallServices();
    // The outside services keep their own time and report on the main thread, also while an ad
    // has the engine paused.
    director->setFrameHook([](float dt) {
        GameState::getInstance()->GetAdHelper()->Update(dt);
        MainThread::Drain();
    });
    // F12's note, in the player's language.
    eng::Application::getInstance()->setScreenshotNoteText([](const std::string& name) {
        // Looked up at each call, so a language changed during play applies to the next note.
        // Without a text, the bare name is shown.
        std::string text = SystemText("SCREENSHOT_SAVED");
        if (text.empty()) return name;
        ReplaceString(text, "{N}", name);
        return text;
    });
    eng::Scene* first = CreateFirstScene();
    if (!first) {
        eng::log("[AppDelegate] The first scene could not be made");
        return false;
    }
    director->runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    GameSound::getInstance()->PauseMusic();
}

void AppDelegate::applicationWillTerminate() {
    SystemLayer::SaveIfShown();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    GameSound::getInstance()->ResumeMusic();
}
