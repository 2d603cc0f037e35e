#pragma once

#include "catalog/ResourceData.h"

namespace eng {
class Sprite;
}

// Whether the picture of a resource can be shown: a frame of a loaded atlas, or an image file that
// exists. Never logs.
bool HasPicture(const ResourceData& picture);
// Gives the sprite the picture (frame or whole image); answers false and leaves the sprite as it
// was when the picture cannot be shown.
bool SetSpritePicture(eng::Sprite* sprite, const ResourceData& picture);
