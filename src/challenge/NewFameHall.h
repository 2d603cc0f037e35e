#pragma once

#include <json/json.h>

#include <memory>

#include "frame/scene/SceneBase.h"

class Character;
class CharacterDetailLayer;
namespace eng {
class Node;
class Ref;
class Scene;
}  // namespace eng

// Scene 12: the member who reached an ending joins the hall of fame. The scene parameters are the
// member's save record. A place already held by the same kind of member with the same ending asks
// which of the two the hall keeps.
class NewFameHall : public SceneBase {
public:
    enum Choice { CHOICE_NEW = 0, CHOICE_OLD = 1 };

    static eng::Scene* scene(const Json::Value& parameters);
    static NewFameHall* create(const Json::Value& parameters);
    ~NewFameHall() override;

    void ShowSelectHero();
    void PushBack() override;
    void PushPrev(eng::Ref* sender);
    void PushNew(eng::Ref* sender);
    void FinalAnswer(eng::Ref* answer);
    void MoveToBackScene() override;

    Character* GetNewCharacter() const { return new_.get(); }
    Character* GetOldEntry() const { return old_; }
    int GetChoice() const { return choice_; }
    const char* getDescription() const override { return "NewFameHall"; }

protected:
    bool initWithParameters(const Json::Value& parameters);

private:
    void Ask(int choice);

    CharacterDetailLayer* newPage_ = nullptr;
    CharacterDetailLayer* oldPage_ = nullptr;
    std::unique_ptr<Character> new_;
    Character* old_ = nullptr;  // the hall's entry (the catalog owns it)
    eng::Node* welcome_ = nullptr;
    eng::Node* choiceNode_ = nullptr;
    int choice_ = CHOICE_NEW;
    bool leaving_ = false;
};
