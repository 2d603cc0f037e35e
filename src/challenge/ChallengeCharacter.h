#pragma once

#include <memory>
#include <vector>

#include "frame/scene/SceneBase.h"

class Character;
class CharacterDetailLayer;
namespace eng {
class Node;
class Ref;
class Scene;
}  // namespace eng

// Scene 15: who climbs the challenge tower. Seven challengers (the seventh opens once one of the
// six has conquered the tower) with their best floors; a tap shows the challenger's page, OK starts
// a new challenge run on floor 1.
class ChallengeCharacter : public SceneBase {
public:
    static constexpr int kChallengers = 7;

    static eng::Scene* scene();
    static ChallengeCharacter* create();
    ~ChallengeCharacter() override;

    void CreateMainNode();
    void CreateDetailNode();
    void PushCharacter(eng::Ref* item);
    void PushBackToMain(eng::Ref* sender);
    void StartChallenge(eng::Ref* sender);
    void PushBack() override;
    void MoveToBackScene() override;

    // Whether the seventh challenger may be chosen: one of the six has a record above 200.
    static bool IsSeventhOpen();
    Character* GetChosen() const { return chosen_; }
    const char* getDescription() const override { return "ChallengeCharacter"; }

protected:
    bool init() override;

private:
    eng::Node* main_ = nullptr;
    eng::Node* detail_ = nullptr;
    CharacterDetailLayer* page_ = nullptr;
    std::vector<std::unique_ptr<Character>> previews_;
    Character* chosen_ = nullptr;
    bool leaving_ = false;
};
