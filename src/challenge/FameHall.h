#pragma once

#include "frame/scene/SceneBase.h"

class Character;
class CharacterDetailLayer;
namespace eng {
class Node;
class Ref;
class Scene;
}  // namespace eng

// Scene 11: the eleven endings a family can reach, each with the member who reached it or a black
// silhouette; a tap on a member shows the member's page.
class FameHall : public SceneBase {
public:
    static constexpr int kPlaces = 11;
    struct Place {
        const char* id;
        int ending;
        const char* picture;
        const char* title;
    };
    static const Place kPlaceTable[kPlaces];

    static eng::Scene* scene();
    static FameHall* create();

    void CreateMainNode();
    void CreateDetailNode();
    void PushCharacter(eng::Ref* item);
    void PushBackToMain(eng::Ref* sender);
    void PushBack() override;
    void MoveToBackScene() override;

    const char* getDescription() const override { return "FameHall"; }

protected:
    bool init() override;

private:
    eng::Node* main_ = nullptr;
    eng::Node* detail_ = nullptr;
    CharacterDetailLayer* page_ = nullptr;
    bool leaving_ = false;
};
