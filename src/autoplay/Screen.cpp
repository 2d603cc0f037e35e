/*
 * Takes a snapshot of the running scene. One depth-first walk over the visible nodes fills the
 * lists of names, paths, texts and buttons, and folds the scene id, label texts and button paths
 * into the signature. The lookups then search those lists without walking the tree again; the
 * button lookups go from the back, so what is drawn last comes first. The pointers they return
 * lead into the snapshot's own item list, so they are good only while that Screen lives and its
 * list stays unchanged.
 */
#include "autoplay/Screen.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptRunner.h"
#include "engine/core/TransitionFade.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"

namespace autoplay {

namespace {

// FNV-1a over the texts and names, so a changed screen has another signature.
void Mix(uint64_t& hash, const std::string& text) {
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Marks the end of each text, so "ab" followed by "c" hashes differently from "a" followed by
    // "bc".
    hash ^= 0xff;
    hash *= 1099511628211ull;
}

struct Walker {
    Screen& screen;
    int order = 0;

    // Drawing order: children below zero, the node itself, then the rest; hidden subtrees are
    // not seen, as a player would not see them.
    void Visit(eng::Node* node, const std::string& path, bool menuEnabled) {
        if (!node->isVisible()) return;
        const std::string& name = node->getName();
        // An unnamed node adds nothing: "a" above an unnamed node above "b" gives "a/b".
        const std::string here = name.empty() ? path : (path.empty() ? name : path + "/" + name);
        bool enabled = menuEnabled;
        if (auto* menu = dynamic_cast<eng::Menu*>(node)) enabled = menu->isEnabled();
        // Must come before the loops: they split the children at the first order of zero or more,
        // which needs them sorted.
        node->sortAllChildren();
        const auto& children = node->getChildren().data();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            Visit(children[i], here, enabled);
        Self(node, name, here, enabled);
        for (; i < children.size(); ++i) Visit(children[i], here, enabled);
    }

    void Self(eng::Node* node, const std::string& name, const std::string& path, bool enabled) {
        ++order;
        if (!name.empty()) {
            screen.visibleNames.push_back(name);
            screen.visiblePaths.push_back(path);
        }
        if (auto* label = dynamic_cast<eng::Label*>(node)) {
            if (!label->getString().empty()) {
                screen.texts.push_back(label->getString());
                Mix(screen.signature, label->getString());
            }
        }
        auto* item = dynamic_cast<eng::MenuItem*>(node);
        // A disabled button still leaves its name and path in the visible lists, but stays out of
        // the items and the signature, so enabling it changes the signature.
        if (!item || !item->isEnabled() || !enabled) return;
        if (!dynamic_cast<eng::Menu*>(node->getParent())) return;
        Tappable tap;
        tap.name = name;
        tap.path = path;
        tap.node = node;
        tap.order = order;
        const eng::Size& size = node->getContentSize();
        tap.at = node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
        screen.items.push_back(tap);
        // Only the path counts, so a button that merely moves keeps the signature.
        Mix(screen.signature, path);
    }
};

// Matches whole names only. For "menu" in "item_menu/menu/x", the hit at 5 follows '_' and is
// passed over; the one at 10 stands between slashes and counts.
bool PathHas(const std::string& path, const std::string& part) {
    if (part.empty()) return true;
    size_t at = 0;
    while ((at = path.find(part, at)) != std::string::npos) {
        const bool startOk = at == 0 || path[at - 1] == '/';
        const bool endOk = at + part.size() == path.size() || path[at + part.size()] == '/';
        if (startOk && endOk) return true;
        ++at;
    }
    return false;
}

}  // namespace

Screen Screen::Read() {
    Screen screen;
    screen.signature = 14695981039346656037ull;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // A null scene fails this cast and falls through to the null check below.
    if (dynamic_cast<eng::TransitionFade*>(scene)) {
        // Input is off until the new scene is handed over: nothing to press yet.
        screen.sceneId = "fade";
        return screen;
    }
    if (!scene) return screen;
    screen.scene = scene;
    screen.sceneId = eng::ScriptRunner::sceneId(scene);
    Mix(screen.signature, screen.sceneId);
    Walker walker{screen};
    walker.Visit(scene, "", true);
    return screen;
}

// The path includes the button's own name, so `under` may also match the button itself.
const Tappable* Screen::Find(const std::string& name, const std::string& under) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->name == name && PathHas(it->path, under)) return &*it;
    return nullptr;
}

std::vector<const Tappable*> Screen::FindPrefix(const std::string& prefix, const std::string& under) const {
    std::vector<const Tappable*> found;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->name.compare(0, prefix.size(), prefix) == 0 && PathHas(it->path, under))
            found.push_back(&*it);
    return found;
}

bool Screen::Shows(const std::string& name) const {
    for (const std::string& seen : visibleNames)
        if (seen == name) return true;
    return false;
}

// The tail must start at a name's beginning: "HERO/check" does not match "panel_HERO/check".
// Testing for equal sizes first keeps the index from running below zero.
bool Screen::ShowsPath(const std::string& tail) const {
    for (const std::string& path : visiblePaths)
        if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
            (path.size() == tail.size() || path[path.size() - tail.size() - 1] == '/'))
            return true;
    return false;
}

// Each label is searched alone, so words split over two labels are not found.
bool Screen::ShowsText(const std::string& words) const {
    for (const std::string& text : texts)
        if (text.find(words) != std::string::npos) return true;
    return false;
}

}  // namespace autoplay
