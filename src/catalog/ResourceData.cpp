/*
 * Tells frames from files by a leading "#", which is cut off; a lone "#" stays a file name.
 */
#include "catalog/ResourceData.h"

ResourceData::ResourceData(const std::string& text) {
    isFrame = text.size() >= 2 && text[0] == '#';
    name = isFrame ? text.substr(1) : text;
}
