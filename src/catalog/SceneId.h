#pragma once

// The game's scenes by number (the data names them too: a day event's NEXT_SCENE, a story's
// next scene), so the numbers sit with the catalog, below every layer that switches scenes.
enum SceneId {
    SCENE_TITLE = 0,
    SCENE_STAFF = 1,
    SCENE_DUNGEON = 3,
    SCENE_LOADING = 4,
    SCENE_MOVE = 5,
    SCENE_TOWN = 6,
    SCENE_STORY = 7,
    SCENE_FOOD_EATING = 8,
    SCENE_BOAT_RACE = 9,
    SCENE_FINAL_ANSWER = 10,
    SCENE_FAME_HALL = 11,
    SCENE_NEW_FAME_HALL = 12,
    SCENE_CARD_GAME = 13,
    SCENE_CHALLENGE = 14,
    SCENE_CHALLENGE_CHARACTER = 15,
};
