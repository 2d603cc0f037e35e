/*
 * Builds two demo scenes that fade into each other, each creating the other anew from the asset
 * folder path. SampleScene shows a tile map, a walking figure, a text box and two buttons;
 * DetailScene shows line drawing and a way back. The map and the walker load files that
 * WriteSampleAssets produces, so those must be in the folder first. Parts that cannot be created
 * are mostly left out while the scene carries on. Nodes that are needed later are found by name,
 * not through stored pointers.
 */
#include "SampleScene.h"

#include <SDL.h>

#include "SampleAssets.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/Log.h"
#include "engine/core/TransitionFade.h"
#include "engine/render/Animation.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItemSprite.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/tilemap/TMXTiledMap.h"

namespace sample {

namespace {

// Shared two-step creation for both scenes: construct, then initialise with the folder. On success
// the object is autoreleased, so the caller must not delete it; on failure it is deleted here and
// the caller gets null.
template <typename T>
T* Make(T* object, const std::string& folder) {
    if (object->initWithFolder(folder)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Can return null, so callers test the label before using it.
eng::Label* Text(const std::string& text, float size, const eng::Color4B& color = eng::Color4B::WHITE) {
    eng::Label* label = eng::Label::createWithSystemFont(text, "", size);
    if (label) label->setTextColor(color);
    return label;
}

// A plain rounded button picture, for when the UI atlas is not built.
eng::Sprite* DrawnButton(const eng::Color4B& fill) {
    const int w = 220, h = 70, r = 16;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // dx and dy tell how far a pixel reaches into a corner zone and are 0 between the
            // zones. With w = 220 and r = 16, x = 0 and x = 219 both give 16, x = 15 and x = 204
            // both give 1.
            int dx = x < r ? r - x : x >= w - r ? x - (w - r - 1) : 0;
            int dy = y < r ? r - y : y >= h - r ? y - (h - r - 1) : 0;
            // Pixel (0, 0) gives 256 + 256 > 256 and is cut off; (0, 35) gives 256 + 0 and belongs
            // to the button.
            bool inside = dx * dx + dy * dy <= r * r;
            // A border three pixels wide: the x and y tests cover the straight sides, the ring
            // between radius 13 and 16 covers the corners.
            bool edge = inside &&
                        (x < 3 || y < 3 || x >= w - 3 || y >= h - 3 || dx * dx + dy * dy > (r - 3) * (r - 3));
            Uint8 a = inside ? 255 : 0;
            Uint32 c = edge ? SDL_MapRGBA(s->format, 40, 40, 60, a)
                            : SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, a);
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = c;
        }
    eng::Texture2D* texture = eng::Texture2D::createWithSurface(s);
    SDL_FreeSurface(s);
    return eng::Sprite::createWithTexture(texture);
}

// The UI atlas's button stretched as a 9-slice when the atlas is loaded, else a drawn one.
eng::Node* ButtonPicture(const eng::Color4B& fallback) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->findSpriteFrame("ok_button.png")) {
        eng::Scale9Sprite* box = eng::Scale9Sprite::createWithSpriteFrame(frame);
        // The same size as the drawn button, so the menu layout holds for either picture.
        if (box) box->setContentSize(eng::Size(220, 70));
        return box;
    }
    return DrawnButton(fallback);
}

// Returns null when a picture cannot be made. A missing caption is tolerated and leaves a blank
// button that still works.
eng::MenuItemSprite* Button(const std::string& name, const std::string& text,
                            const eng::MenuItem::Callback& push) {
    eng::Node* normal = ButtonPicture(eng::Color4B(250, 200, 80, 255));
    // A second node instead of sharing the first, since the pressed state gets its own colour
    // below.
    eng::Node* selected = ButtonPicture(eng::Color4B(250, 200, 80, 255));
    if (!normal || !selected) return nullptr;
    selected->setColor(eng::Color3B(180, 180, 180));
    auto* item = eng::MenuItemSprite::create(normal, selected, push);
    item->setName(name);
    if (eng::Label* label = Text(text, 26, eng::Color4B(40, 30, 20, 255))) {
        // Centres the caption: a 220 x 70 button puts it at (110, 35).
        const eng::Size& size = item->getContentSize();
        label->setPosition(size.width / 2, size.height / 2);
        item->addChild(label, 10);
    }
    return item;
}

// Runs `action` when the back key is released. The listener is registered with `owner`, which ties
// its priority to that node's place in the scene graph.
void OnBackKey(eng::Node* owner, const std::function<void()>& action) {
    auto* keys = eng::EventListenerKeyboard::create();
    // Captures a copy, because `action` may refer to a temporary std::function made from the
    // caller's lambda, and that is gone once this function returns.
    keys->onKeyReleased = [action](eng::EventKeyboard::KeyCode code, eng::Event*) {
        if (code == eng::EventKeyboard::KeyCode::KEY_BACK) action();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, owner);
}

}  // namespace

SampleScene* SampleScene::create(const std::string& assetFolder) {
    return Make(new SampleScene(), assetFolder);
}

// Fails only if the base scene does. Positions start from the visible origin and size, so the
// layout follows the visible area. Draw order comes from the z values: background -10, map -5,
// texts and box 0, walker 5, menu 10.
bool SampleScene::initWithFolder(const std::string& assetFolder) {
    if (!Scene::init()) return false;
    folder_ = assetFolder;
    setName("sample");
    eng::Director* director = eng::Director::getInstance();
    eng::Vec2 origin = director->getVisibleOrigin();
    eng::Size visible = director->getVisibleSize();

    addChild(eng::LayerColor::create(eng::Color4B(126, 192, 238, 255)), -10);
    if (eng::Label* title = Text("엔진 샘플 · Engine sample", 44, eng::Color4B(30, 40, 80, 255))) {
        title->setName("title");
        title->setPosition(origin.x + visible.width / 2, origin.y + visible.height - 60);
        addChild(title);
    }
    if (eng::Label* korean =
            Text("안녕하세요! 탑 아래 마을에 오신 것을 환영합니다.", 28, eng::Color4B(20, 20, 40, 255))) {
        korean->setPosition(origin.x + visible.width / 2, origin.y + visible.height - 130);
        addChild(korean);
    }
    if (eng::Label* english =
            Text("Hello! Welcome to the town below the tower.", 28, eng::Color4B(20, 20, 40, 255))) {
        english->setPosition(origin.x + visible.width / 2, origin.y + visible.height - 175);
        addChild(english);
    }
    addField();
    addWalker();
    addBox();
    addMenu();
    // In this scene the back key ends the program, while in DetailScene it leads back here.
    OnBackKey(this, [] { eng::Director::getInstance()->end(); });
    return true;
}

void SampleScene::addField() {
    eng::TMXTiledMap* map = eng::TMXTiledMap::create(folder_ + "sample.tmx");
    if (!map) return;
    map->setName("field");
    // The map is 12 x 5 tiles of 32 pixels, so it covers 576 x 240 after scaling.
    map->setScale(1.5f);
    eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    map->setPosition(origin.x + 40, origin.y + 40);
    addChild(map, -5);
}

void SampleScene::addWalker() {
    auto* frames = eng::SpriteFrameCache::getInstance();
    // Must come before any lookup by frame name, since it loads the frames into the cache. If it
    // fails there is no walker, which jump() allows for.
    if (!frames->addSpriteFramesWithFile(folder_ + "sample_walk.plist")) return;
    auto* animation = eng::Animation::create();
    for (int i = 0; i < kWalkFrames; ++i) animation->addSpriteFrameWithName(WalkFrameName(i));
    // Eight frames of 0.08 s make a step cycle of 0.64 s.
    animation->setDelayPerUnit(0.08f);
    eng::Sprite* walker = eng::Sprite::createWithSpriteFrameName(WalkFrameName(0));
    if (!walker) return;
    walker->setName("walker");
    eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    walker->setScale(1.5f);
    walker->setPosition(origin.x + 100, origin.y + 190);
    // Two endless actions run side by side: this one swaps the frames, the next one moves the
    // sprite. The moves of +380 and -380 cancel out, so the walker does not drift over its
    // six-second rounds.
    walker->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    // Walk along the path and back, facing the way it goes.
    walker->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(3.0f, eng::Vec2(380, 0)),
        eng::CallFuncN::create([](eng::Node* n) { static_cast<eng::Sprite*>(n)->setFlippedX(true); }),
        eng::MoveBy::create(3.0f, eng::Vec2(-380, 0)),
        eng::CallFuncN::create([](eng::Node* n) { static_cast<eng::Sprite*>(n)->setFlippedX(false); }),
        nullptr)));
    addChild(walker, 5);
}

void SampleScene::addBox() {
    eng::Scale9Sprite* box = nullptr;
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->findSpriteFrame("box.png")) {
        box = eng::Scale9Sprite::createWithSpriteFrame(frame);
    } else {
        // The stretchable middle (20, 20, 180, 30) leaves 20 pixels on each side of the 220 x 70
        // picture. That is more than the corner radius of 16, so the rounded corners keep their
        // shape when the box grows.
        eng::Sprite* drawn = DrawnButton(eng::Color4B(255, 250, 235, 255));
        if (drawn)
            box =
                eng::Scale9Sprite::createWithSpriteFrame(drawn->getSpriteFrame(), eng::Rect(20, 20, 180, 30));
    }
    if (!box) return;
    box->setName("box");
    // The labels below depend on this size: x = 220 is half the width, and a text width of 380
    // leaves 30 pixels on either side.
    box->setContentSize(eng::Size(440, 250));
    eng::Director* director = eng::Director::getInstance();
    eng::Vec2 origin = director->getVisibleOrigin();
    eng::Size visible = director->getVisibleSize();
    box->setPosition(origin.x + visible.width - 270, origin.y + visible.height / 2 - 10);
    addChild(box);
    eng::Label* counter = eng::Label::createWithSystemFont("점프 0번 · Jumps: 0", "", 28, eng::Size(380, 0),
                                                           eng::TextHAlignment::CENTER);
    if (counter) {
        // jump() looks the label up under this name.
        counter->setName("counter");
        counter->setTextColor(eng::Color4B(60, 40, 20, 255));
        counter->setPosition(220, 190);
        box->addChild(counter);
    }
    if (eng::Label* hint = eng::Label::createWithSystemFont(
            "버튼을 누르면 친구가 뛰어오릅니다. Press the button and the walker jumps.", "", 22,
            eng::Size(380, 0), eng::TextHAlignment::CENTER)) {
        hint->setTextColor(eng::Color4B(90, 70, 50, 255));
        hint->setPosition(220, 110);
        box->addChild(hint);
    }
}

void SampleScene::addMenu() {
    // Capturing `this` relies on the button living in this scene's own tree.
    eng::MenuItemSprite* jump = Button("jump", "점프 · Jump", [this](eng::Ref*) { this->jump(); });
    // A local copy lets the callback hold the path itself instead of reaching through the scene.
    std::string folder = folder_;
    eng::MenuItemSprite* next = Button("next", "다음 · Next", [folder](eng::Ref*) {
        // The next scene is built when the button is pressed. If that fails, the current scene
        // simply stays.
        if (DetailScene* detail = DetailScene::create(folder))
            eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(0.6f, detail));
    });
    // Without both buttons the scene gets no menu at all.
    if (!jump || !next) return;
    eng::Director* director = eng::Director::getInstance();
    eng::Vec2 origin = director->getVisibleOrigin();
    eng::Size visible = director->getVisibleSize();
    // The centres are 240 pixels apart, which leaves a gap of 20 between buttons 220 wide.
    jump->setPosition(origin.x + visible.width - 390, origin.y + 120);
    next->setPosition(origin.x + visible.width - 150, origin.y + 120);
    // The null pointer ends the variable argument list and must stay last.
    eng::Menu* menu = eng::Menu::create(jump, next, nullptr);
    // With the menu at zero, the item positions above count as scene coordinates.
    menu->setPosition(eng::Vec2::ZERO);
    addChild(menu, 10);
}

// Counts every press, even one that starts no hop because the walker is missing or still in the
// air.
void SampleScene::jump() {
    ++jumps_;
    // The label is a child of the box, not of the scene, hence the search through all descendants.
    // The cast gives null if the box or the label was never made.
    if (auto* counter = dynamic_cast<eng::Label*>(findDescendantByName("counter")))
        counter->setString("점프 " + std::to_string(jumps_) + "번 · Jumps: " + std::to_string(jumps_));
    eng::Node* walker = getChildByName("walker");
    // Tag 7 marks a running hop, so pressing again within its half second does not stack another
    // one on top.
    if (walker && walker->getNumberOfRunningActionsByTag(7) == 0) {
        // The hop has no net displacement and goes up 60 and down once. It runs beside the walk,
        // which continues meanwhile.
        eng::Action* hop = walker->runAction(eng::JumpBy::create(0.5f, eng::Vec2::ZERO, 60.0f, 1));
        hop->setTag(7);
    }
}

DetailScene* DetailScene::create(const std::string& assetFolder) {
    return Make(new DetailScene(), assetFolder);
}

bool DetailScene::initWithFolder(const std::string& assetFolder) {
    if (!Scene::init()) return false;
    folder_ = assetFolder;
    setName("detail");
    eng::Director* director = eng::Director::getInstance();
    eng::Vec2 origin = director->getVisibleOrigin();
    eng::Size visible = director->getVisibleSize();
    addChild(eng::LayerColor::create(eng::Color4B(40, 44, 70, 255)), -10);
    if (eng::Label* title = Text("두 번째 장면 · Second scene", 44)) {
        title->setName("title");
        title->setPosition(origin.x + visible.width / 2, origin.y + visible.height - 80);
        addChild(title);
    }
    auto* lines = eng::DrawNode::create();
    eng::Vec2 c(origin.x + visible.width / 2, origin.y + visible.height / 2);
    lines->setLineWidth(2);
    lines->drawRect(c - eng::Vec2(300, 150), c + eng::Vec2(300, 150), eng::Color4F::WHITE);
    lines->setLineWidth(1);
    for (int i = 0; i <= 10; ++i) {
        // Each line joins a point on the bottom edge to its mirror image on the top edge, so all
        // eleven cross at c. For i = 0 it runs from (-300, -150) to (300, 150), for i = 5 it is
        // vertical.
        float x = -300.0f + 60.0f * static_cast<float>(i);
        lines->drawLine(c + eng::Vec2(x, -150), c + eng::Vec2(-x, 150), eng::Color4F(1.0f, 0.8f, 0.3f, 1.0f));
    }
    // Drawn after the lines to cover their crossing point.
    lines->drawDot(c, 30, eng::Color4F(0.9f, 0.3f, 0.4f, 1.0f));
    addChild(lines);

    std::string folder = folder_;
    // Shared by the button and the back key. It makes a new SampleScene from the path alone, so
    // the number of jumps is not carried over.
    auto back = [folder] {
        if (SampleScene* first = SampleScene::create(folder))
            eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(0.6f, first));
    };
    // The extra lambda adapts the signature: a menu callback receives the sender, `back` takes
    // nothing.
    if (eng::MenuItemSprite* item = Button("back", "돌아가기 · Back", [back](eng::Ref*) { back(); })) {
        item->setPosition(origin.x + visible.width / 2, origin.y + 100);
        eng::Menu* menu = eng::Menu::create(item, nullptr);
        menu->setPosition(eng::Vec2::ZERO);
        addChild(menu);
    }
    OnBackKey(this, back);
    return true;
}

}  // namespace sample
