/*
 * Puts a logo on black, then checks the data files and either loads the game and asks GameState
 * for the title, or shows a message with a way to quit. init only draws and sets a one-shot timer;
 * StartGame does the heavy work when it fires. The check comes before LoadGame because it can keep
 * the parsed files for the loading that follows. Both outcomes end by dropping what was kept, so
 * no parsed data outlives the start.
 */
#include "frame/LogoScene.h"

#include "catalog/GameSound.h"
#include "catalog/GameSystem.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/SceneManager.h"
#include "frame/core/GameState.h"
#include "state/file/JsonFile.h"
#include "ui/WidgetBuilder.h"

eng::Scene* LogoScene::createScene() {
    auto* layer = create();
    if (!layer) return nullptr;
    auto* scene = eng::Scene::create();
    if (!scene) return nullptr;
    // This scene is made outside the scene table, so it carries a word as its name where table
    // scenes carry their number. The sprite in init is also called "logo", but it is a child of
    // the layer, and ShowDataFault looks it up there.
    scene->setName("logo");
    scene->addChild(layer);
    return scene;
}

LogoScene* LogoScene::create() {
    return eng::CreateAutoreleased<LogoScene>();
}

bool LogoScene::init() {
    if (!eng::Layer::init()) return false;
    auto* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();

    if (auto* black = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), visible.width, visible.height)) {
        black->setPosition(origin);
        addChild(black);
    }
    if (auto* logo = eng::Sprite::create("images/logo.png")) {
        logo->setPosition(eng::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
        logo->setName("logo");
        addChild(logo, 1);
    }
    // Loading blocks while it runs, so it is put off by 0.1 seconds to let the logo be drawn
    // first. Called straight from init, it would hold up the very scene that is meant to cover the
    // wait.
    scheduleOnce([this](float) { StartGame(); }, 0.1f, "start");
    return true;
}

// The order matters: GameState::Init builds the catalog, and GetResourcePath gives only empty
// paths until that exists.
void LogoScene::LoadGame() {
    GameState* state = GameState::getInstance();
    state->Init();
    GameSound::getInstance()->Init();
    // The two big atlases decode side by side: most of the start's time.
    std::vector<std::string> plists;
    for (const char* key : {"UI_PLIST", "CHARACTER_PLIST"}) {
        // A key without a record gives an empty path and is left out, so the cache is never asked
        // for a nameless file.
        const std::string plist = state->GetResourcePath(key);
        if (!plist.empty()) plists.push_back(plist);
    }
    // These go straight to the cache. GameState::LoadSpriteFrames would note them in its loaded
    // set, and the switch to the title would then remove them again.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(plists);
    DropParsedJson();
}

// The list is put together on the first call and kept for the whole process, so the returned
// reference stays valid. Its order decides which fault is reported when several files are bad.
const std::vector<std::string>& LogoScene::RequiredDataFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> list = GameSystem::DataFiles();
        for (const char* extra :
             {"data/language.json", "data/sound.json", "data/asset.json", "data/text_asset.json"})
            list.emplace_back(extra);
        return list;
    }();
    return files;
}

// Stops at the first bad file and leaves fault untouched when all pass. With keepParsed, the files
// before the bad one have already been kept when this returns true, so the caller has to drop
// them.
bool LogoScene::FindDataFault(DataFault& fault, bool keepParsed) {
    auto* files = eng::FileUtils::getInstance();
    for (const std::string& name : RequiredDataFiles()) {
        const auto bytes = files->getDataFromFile(name);
        // A file of zero length also gives no bytes, so it is reported as "missing" too.
        if (bytes.empty()) {
            fault = {name, "missing"};
            return true;
        }
        Json::Value root;
        if (!TryParse(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), root)) {
            fault = {name, "not valid JSON"};
            return true;
        }
        // Valid JSON is not enough: {"a":1} is no array and [] holds no records, so both are
        // refused here.
        if (!root.isArray() || root.empty()) {
            fault = {name, "not a list of records"};
            return true;
        }
        // The catalog's loading takes this instead of parsing the file once more.
        if (keepParsed) KeepParsedJson(name, std::move(root));
    }
    return false;
}

// Compares the reason with the exact words FindDataFault writes, so the two must change together;
// an unknown reason gets the Korean text for "not a list of records". For {"data/sound.json",
// "missing"} the English part says a data file is missing, followed by "data/sound.json :
// missing".
std::string LogoScene::DataFaultMessage(const DataFault& fault) {
    const char* korean = fault.reason == "missing"          ? "파일이 없습니다"
                         : fault.reason == "not valid JSON" ? "파일이 손상되었습니다 (JSON이 아님)"
                                                            : "파일이 손상되었습니다 (기록 목록이 아님)";
    return "게임 데이터 파일에 문제가 있어 시작할 수 없습니다.\n" + fault.file + " : " + korean +
           "\n게임을 다시 설치해 주세요.\n\nThe game cannot start: a data file is " +
           (fault.reason == "missing" ? "missing" : "damaged") + ".\n" + fault.file + " : " + fault.reason +
           "\nPlease install the game again.";
}

// Builds the screen in steps and returns at the first piece that cannot be made, keeping what is
// already added: without a menu the message still shows, and without the key listener the button
// still works.
void LogoScene::ShowDataFault(const DataFault& fault) {
    eng::log("[LogoScene] The game cannot start, %s : %s", fault.file.c_str(), fault.reason.c_str());
    auto* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    // Plain labels in the platform font and a button of the engine's own: nothing here needs the
    // data files or the pictures they name.
    if (eng::Node* logo = getChildByName("logo")) logo->setVisible(false);
    auto* panel = eng::Node::create();
    if (!panel) return;
    panel->setName("data_fault");
    // With the panel at the visible origin, the positions below count from the visible corner and
    // need no origin of their own.
    panel->setPosition(origin);
    addChild(panel, 10);
    if (eng::Label* text = CreateLabel(panel, DataFaultMessage(fault), visible.width / 2,
                                       visible.height / 2 + 60, 26, eng::Color3B::WHITE, 20, -1)) {
        text->setName("message");
        // The limits leave 60 units of the width and 240 of the height free; on an area 720 high
        // the text gets 480, which leaves room for the button near the bottom.
        FitLabel(text, visible.width - 60, visible.height - 240);
    }
    auto* menu = eng::Menu::create();
    if (!menu) return;
    menu->setPosition(eng::Vec2::ZERO);
    menu->setName("menu");
    panel->addChild(menu, 20);
    auto* quit = eng::MenuItem::create([](eng::Ref*) { eng::Director::getInstance()->end(); });
    if (!quit) return;
    quit->setName("quit");
    quit->setContentSize(eng::Size(240, 70));
    quit->setPosition(eng::Vec2(visible.width / 2, 90));
    if (auto* face = eng::LayerColor::create(eng::Color4B(235, 235, 235, 255), 240, 70))
        quit->addChild(face, -1);
    if (eng::Label* caption = CreateLabel(quit, "종료 / Quit", 120, 35, 26, eng::Color3B::BLACK, 10, -1))
        caption->setName("Text");
    menu->addChild(quit);
    // The back key ends the game as well.
    auto* keys = eng::EventListenerKeyboard::create();
    if (!keys) return;
    keys->onKeyReleased = [](eng::EventKeyboard::KeyCode code, eng::Event*) {
        if (code == eng::EventKeyboard::KeyCode::KEY_BACK) eng::Director::getInstance()->end();
    };
    // The listener is bound to the panel, so the back key ends the game only where this message
    // has been put up.
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, panel);
}

void LogoScene::StartGame() {
    // A missing or damaged data file is said once, on screen and in the log, instead of a title
    // without buttons and a log full of empty names.
    DataFault fault;
    if (FindDataFault(fault, true)) {
        // The files that passed before the bad one were kept for a loading that will not happen
        // now.
        DropParsedJson();
        ShowDataFault(fault);
        return;
    }
    LoadGame();
    GameState::getInstance()->NextScene(SCENE_TITLE);
}
