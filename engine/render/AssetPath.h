#pragma once

#include <string>

namespace eng {

// Joins a file name found inside an asset (an atlas's texture, a font's page, a map's tileset) to
// the folder of that asset, collapsing "." and "..". Answers false, leaving `out` untouched, when
// the name is empty, absolute, holds a backslash, a drive colon or a NUL, or climbs above that
// folder: a name read from a file never reaches outside the folder of the file that names it.
bool JoinAssetPath(const std::string& folder, const std::string& name, std::string& out);

// The folder part of an asset path, with its trailing '/', or "" for a bare file name.
std::string AssetFolder(const std::string& path);

}  // namespace eng
