/*
 * Look-ups that answer with 0 or an empty string when the game, a maximum or a member's data is
 * absent, so callers need no checks of their own. VisibleNodes walks the node tree with an
 * explicit stack instead of recursion.
 */
#include "autoplay/BotUtil.h"

#include "catalog/CharacterData.h"
#include "engine/core/Node.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"

namespace autoplay {

GameData* Game() {
    return GameState::getGame();
}

int Asset(const char* name) {
    GameData* game = Game();
    return game ? game->GetAsset(name) : 0;
}

int HpPercent(const Character& member) {
    const int max = member.GetHpMax();
    // Rounds down, so 1 HP of 300 reads as 0 though the member still stands.
    return max > 0 ? member.GetHp() * 100 / max : 0;
}

std::string IdOf(const Character& member) {
    return member.GetData() ? member.GetData()->GetID() : std::string();
}

bool IsScene(const Screen& screen, const char* id) {
    return screen.sceneId == id;
}

std::vector<std::pair<eng::Node*, eng::Vec2>> VisibleNodes(eng::Node* root, const std::string& prefix) {
    std::vector<std::pair<eng::Node*, eng::Vec2>> found;
    std::vector<eng::Node*> stack{root};
    while (!stack.empty()) {
        eng::Node* node = stack.back();
        stack.pop_back();
        // Skipping a hidden node also skips its children, even those flagged visible themselves.
        if (!node || !node->isVisible()) continue;
        if (node->getName().compare(0, prefix.size(), prefix) == 0) {
            const eng::Size& size = node->getContentSize();
            found.emplace_back(node,
                               node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
        }
        // The stack pops the last child first, so siblings are found in reverse order.
        for (eng::Node* child : node->getChildren()) stack.push_back(child);
    }
    return found;
}

}  // namespace autoplay
