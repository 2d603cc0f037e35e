/*
 * Checks the game's data folder and returns what is wrong with it as lines of text. RunLint first
 * fills one Context: the Korean and the English catalog, the raw sound and asset tables, and the
 * frame names of the atlases. Collector functions then turn data fields into References, and a
 * regex scan does the same for literal keys in the C++ sources; Exists tests each Reference
 * against the Context by its Kind. After that the Check functions look at texts, story flow, tile
 * costs, files and recipes, which a plain key look-up cannot judge. Findings all go through
 * Context::Report, which drops repeats, so checks may visit the same thing twice. The run sets the
 * process-wide search path, writable path, language and log quietness and does not put them back.
 */
#include "Lint.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "catalog/GameSetting.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/JsonRead.h"
#include "catalog/NationData.h"
#include "catalog/StageData.h"
#include "catalog/TalkData.h"
#include "catalog/TileData.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/PlistAtlas.h"
#include "frame/text/StringUtil.h"
#include "state/file/JsonFile.h"

namespace fs = std::filesystem;

namespace {

// Says in which table or folder a key is looked up. A new value needs a case in Exists, which
// otherwise answers false for it, and a name in KindName.
enum class Kind {
    SYSTEM_STRING,
    RESOURCE,
    PICTURE,
    SOUND,
    SKILL,
    ITEM,
    CHARACTER,
    STORY_PAGE,
    MAP,
    TILE,
    UNIT,
    ASSET,
    TEXT_ASSET,
    FACE,
    TUTORIAL_BUTTON
};

const char* KindName(Kind kind) {
    static const std::map<Kind, const char*> kNames = {
        {Kind::SYSTEM_STRING, "system string"},
        {Kind::RESOURCE, "resource"},
        {Kind::PICTURE, "picture"},
        {Kind::SOUND, "sound"},
        {Kind::SKILL, "skill"},
        {Kind::ITEM, "item"},
        {Kind::CHARACTER, "character"},
        {Kind::STORY_PAGE, "story page"},
        {Kind::MAP, "map"},
        {Kind::TILE, "tile"},
        {Kind::UNIT, "unit"},
        {Kind::ASSET, "asset"},
        {Kind::TEXT_ASSET, "text asset"},
        {Kind::FACE, "face record"},
        {Kind::TUTORIAL_BUTTON, "tutorial button"},
    };
    // at() throws std::out_of_range for a kind without an entry, so the map has to cover the whole
    // enum.
    return kNames.at(kind);
}

// One key that something names, collected first and tested later by RunLint, so that data and
// source code share the same test and the same wording of the finding.
struct Reference {
    std::string where;  // the record or source line that names the key
    std::string key;
    Kind kind;
};

// Everything the checks look at: both catalogs and the raw tables the catalog does not keep.
struct Context {
    // Normalised by RunLint; the relative paths given to HasFile are joined to it.
    std::string assetDir;
    // Keys are looked up in kor; eng serves the comparison of texts in CheckTexts and CheckPages.
    std::unique_ptr<GameSystem> kor, eng;
    // Filled by RunLint and ReadFrames before the first call of Exists; an unfilled set would make
    // its keys look missing.
    std::set<std::string> sounds, assets, textAssets, frames;
    // Sound ID to its path without the extension, which CheckFiles adds as ".ogg".
    std::map<std::string, std::string> soundPaths;
    std::vector<std::string> findings;

    // Keeps the findings in the order they were first reported. The search is linear, which is
    // fine as long as findings are few. Callers rely on the dropping of repeats: CheckTexts meets
    // a key once per language table, and a line of source can be scanned more than once.
    void Report(const std::string& line) {
        if (std::find(findings.begin(), findings.end(), line) == findings.end()) findings.push_back(line);
    }
    // An empty name leads to the asset folder itself, which is no regular file, so it counts as
    // missing.
    bool HasFile(const std::string& relative) const {
        return fs::is_regular_file(fs::path(assetDir) / relative);
    }
    // A frame name may be a pattern of an animation ("fire_{N}.png"): its first frame, 0 or 1, must exist.
    bool HasFrame(const std::string& name) const {
        if (name.find("{N}") == std::string::npos) return frames.count(name) != 0;
        for (int first : {0, 1}) {
            // A fresh copy for each try, because ReplaceString changes the string in place and the
            // second try still needs the "{N}".
            std::string frame = name;
            ReplaceString(frame, "{N}", first);
            if (frames.count(frame)) return true;
        }
        return false;
    }
};

// --- which keys exist -------------------------------------------------------------------------

// The town's main menu, which the tutorial pages' arrows point at (the story layer's tutorial node).
const std::set<std::string>& TutorialButtons() {
    static const std::set<std::string> kButtons = {"REST",  "TRAINING", "STUDY",  "ALBA", "TOWN",
                                                   "TOWER", "FESTIVAL", "STATUS", "ITEM", "SYSTEM"};
    return kButtons;
}

// Answers whether the key is known to the Korean catalog, the raw tables or the asset folder,
// depending on the kind. Empty keys do not get here from Add, which drops them.
bool Exists(const Context& c, Kind kind, const std::string& key) {
    const GameSystem& s = *c.kor;
    switch (kind) {
        case Kind::SYSTEM_STRING:
            return s.GetSystemString(key) != nullptr;
        case Kind::RESOURCE:
            return s.GetResource(key) != nullptr;
        case Kind::PICTURE: {
            // A picture key names a frame or a file directly instead of a record of the resource
            // table. ResourceData tells the two apart, as it does for the table's own entries that
            // CheckFiles tests.
            const ResourceData picture(key);
            return picture.isFrame ? c.HasFrame(picture.name) : c.HasFile(picture.name);
        }
        case Kind::SOUND:
            return c.sounds.count(key) != 0;
        case Kind::SKILL:
            return s.FindSkillData(key) != nullptr;
        case Kind::ITEM:
            return s.FindItemData(key) != nullptr;
        case Kind::CHARACTER:
            return s.FindCharacterData(key) != nullptr;
        case Kind::STORY_PAGE:
            // A page exists when it has at least one line. atoi turns a key that is no number into
            // 0, so such a key is tested as page 0.
            return !s.GetTalkList(std::atoi(key.c_str())).empty();
        case Kind::MAP:
            // The key is already a path below the asset folder, such as "map/NAME.tmx" built by
            // DungeonRefs.
            return c.HasFile(key);
        case Kind::TILE:
            return s.GetTileData(key) != nullptr;
        case Kind::UNIT:
            return s.GetUnitData(key) != nullptr;
        case Kind::ASSET:
            return c.assets.count(key) != 0;
        case Kind::TEXT_ASSET:
            return c.textAssets.count(key) != 0;
        case Kind::FACE:
            return s.GetFaceInfo(key) != nullptr;
        case Kind::TUTORIAL_BUTTON:
            return TutorialButtons().count(key) != 0;
    }
    return false;
}

// --- references made by the data ---------------------------------------------------------------

using Refs = std::vector<Reference>;

// An empty key means the field is not set. Dropping it here lets the collectors pass optional
// fields without a test of their own.
void Add(Refs& refs, const std::string& where, const std::string& key, Kind kind) {
    if (!key.empty()) refs.push_back({where, key, kind});
}

void AddList(Refs& refs, const std::string& where, const std::vector<std::string>& keys, Kind kind) {
    for (const auto& key : keys) Add(refs, where, key, kind);
}

// "ID:level" and "ID:count" lists name their IDs before the colon.
void AddColonList(Refs& refs, const std::string& where, const std::string& text, Kind kind) {
    for (const auto& entry : SplitString(text)) {
        // "A:3" gives the parts "A" and "3", and only "A" is kept; an entry without a colon is its
        // own ID. The number is not looked at here.
        const auto parts = SplitString(entry, ":");
        if (!parts.empty()) Add(refs, where, parts[0], kind);
    }
}

// A unit has no field for its tile: its own ID must also be the ID of a tile record, which is what
// this asks for.
void UnitRefs(const GameSystem& s, Refs& refs) {
    for (const auto& [id, unit] : s.GetUnitTable())
        Add(refs, "unit " + id + " (its tile record)", id, Kind::TILE);
}

void CharacterRefs(const GameSystem& s, Refs& refs) {
    for (const auto& [id, kind] : s.GetCharacterTable()) {
        const std::string where = "character " + id;
        Add(refs, where + " NAME", kind->GetNameKey(), Kind::SYSTEM_STRING);
        Add(refs, where + " RELATION", kind->GetRelationKey(), Kind::SYSTEM_STRING);
        AddColonList(refs, where + " SKILL", kind->GetBaseSkill(), Kind::SKILL);
        AddList(refs, where + " DROP", kind->GetDropList(), Kind::ITEM);
        Add(refs, where + " FINAL_SKILL", kind->GetFinalSkill(), Kind::SKILL);
        for (int i = 0; i < CharacterData::EVENT_PAGE_COUNT; ++i) {
            // Page 0 stands for no event and is skipped. Number2String would make it "0", which is
            // not empty, so Add would not drop it.
            const int page = kind->GetEventPage(static_cast<CharacterData::EventPage>(i));
            if (page != 0)
                Add(refs, where + " " + CharacterData::kEventPageKeys[i], Number2String(page),
                    Kind::STORY_PAGE);
        }
    }
}

void SkillRefs(const GameSystem& s, Refs& refs) {
    for (const auto& [id, skill] : s.GetSkillTable()) {
        const std::string where = "skill " + id;
        // The skill's own ID doubles as the key of its name among the system strings.
        Add(refs, where + " (its name)", id, Kind::SYSTEM_STRING);
        Add(refs, where + " HELP", skill->GetHelpKey(), Kind::SYSTEM_STRING);
        Add(refs, where + " SKILL", skill->GetRelateSkill(), Kind::SKILL);
        Add(refs, where + " SOUND", skill->GetSoundID(), Kind::SOUND);
    }
}

void ItemRefs(const GameSystem& s, Refs& refs) {
    for (const auto& [id, item] : s.GetItemTable()) {
        const std::string where = "item " + id;
        Add(refs, where + " NAME", item->GetNameKey(), Kind::SYSTEM_STRING);
        Add(refs, where + " HELP", item->GetHelpKey(), Kind::SYSTEM_STRING);
        Add(refs, where + " SKILL", item->GetSkill(), Kind::SKILL);
        AddColonList(refs, where + " MATERIAL", item->GetMaterialText(), Kind::ITEM);
    }
}

void StageRefs(const GameSystem& s, Refs& refs) {
    for (const auto& [number, stage] : s.GetStageTable()) {
        const std::string where = "stage " + Number2String(number);
        // The enemy field is one string that has to be split, while the item fields come as lists
        // already.
        AddList(refs, where + " ENEMY", SplitString(stage->GetEnemy()), Kind::CHARACTER);
        AddList(refs, where + " ITEM", stage->GetItemList(), Kind::ITEM);
        AddList(refs, where + " GOOD_ITEM", stage->GetGoodItemList(), Kind::ITEM);
        Add(refs, where + " UNIQUE_ITEM", stage->GetUniqueItem(), Kind::ITEM);
        Add(refs, where + " BGM", stage->GetBGM(), Kind::SOUND);
    }
}

// A fixed floor names its map; a generated floor lists objects ("ID" or "ID:count", split at "/").
void DungeonRefs(const GameSystem& s, Refs& refs) {
    // Object words that have no unit record. ITEM_WALL still needs a tile record and is added as
    // one below; the others are not looked up at all.
    static const std::set<std::string> kNotUnits = {"NEEDLE", "LOCK", "WALL", "ITEM_WALL"};
    int index = 0;
    for (const auto& d : s.GetDungeonList()) {
        // The position in the list, counted from 0, tells apart several dungeons of one stage in
        // the findings.
        const std::string where =
            "dungeon #" + Number2String(index++) + " (stage " + Number2String(d->GetStage()) + ")";
        Add(refs, where + " LAND", d->GetFloor(), Kind::TILE);
        Add(refs, where + " WALL", d->GetWall(), Kind::TILE);
        // For a fixed floor the object string is a map's name, not a list, so it must not reach
        // the splitting below.
        if (!d->IsRandom()) {
            Add(refs, where + " OBJECT", "map/" + d->GetObjectString() + ".tmx", Kind::MAP);
            continue;
        }
        for (const auto& entry : SplitString(d->GetObjectString(), "/")) {
            const auto parts = SplitString(entry, ":");
            if (parts.empty() || parts[0].empty()) continue;
            if (parts[0] == "ITEM_WALL") Add(refs, where + " OBJECT", parts[0], Kind::TILE);
            if (!kNotUnits.count(parts[0])) Add(refs, where + " OBJECT", parts[0], Kind::UNIT);
        }
    }
}

void NationRefs(const GameSystem& s, Refs& refs) {
    for (const auto& [number, nation] : s.GetNationTable()) {
        const std::string where = "nation " + Number2String(number);
        AddList(refs, where + " ITEM", nation->GetItemList(), Kind::ITEM);
        AddList(refs, where + " BOOK", nation->GetBookList(), Kind::ITEM);
        AddList(refs, where + " MAKE", nation->GetMakeList(), Kind::ITEM);
        AddList(refs, where + " COOK", nation->GetCookList(), Kind::ITEM);
        Add(refs, where + " BGM", nation->GetBGM(), Kind::SOUND);
    }
}

void StoryRefs(const GameSystem& s, Refs& refs) {
    for (const auto& [day, event] : s.GetEventDayTable()) {
        const std::string where = "event day " + Number2String(day);
        // The page is added even when it is 0, unlike a character's event page: an event day has
        // to lead to a page that exists.
        Add(refs, where + " PAGE", Number2String(event->GetPage()), Kind::STORY_PAGE);
        Add(refs, where + " BG", event->GetBg(), Kind::RESOURCE);
    }
    for (const auto& [nation, pages] : s.GetBarTalkTable())
        for (int page : pages)
            Add(refs, "bar talk of nation " + Number2String(nation), Number2String(page), Kind::STORY_PAGE);
}

// What each line of a page names: pictures, faces, sounds, items, members, assets, text assets,
// tutorial buttons and the pages it may jump to (a negative page goes on in the same page).
void PageRefs(const GameSystem& s, Refs& refs) {
    // Each command reads its parameter in its own way, so the chain below must know which comma
    // part is a page, an ID or a plain number. Exits reads the same jump commands; a change to one
    // command's parts has to be made in both.
    for (const auto& [page, lines] : s.GetStoryTable()) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const TalkData& l = lines[i];
            const std::string where = "story page " + Number2String(page) + " line " +
                                      Number2String(static_cast<int>(i) + 1) + " " + l.command;
            const auto parts = SplitString(l.param, ",");
            // Adds the parts from .. to-1 as pages and stops at the last part there is. With the
            // parameter "X,10,-1,12", pages(1, 4) adds 10 and 12 and skips the negative one. Too
            // few parts are no finding here; CheckPages reports them for the check commands.
            auto pages = [&](size_t from, size_t to) {
                for (size_t k = from; k < to && k < parts.size(); ++k)
                    if (!parts[k].empty() && std::atoi(parts[k].c_str()) >= 0)
                        Add(refs, where, parts[k], Kind::STORY_PAGE);
            };
            const std::string& c = l.command;
            if (c == "LEFT_FACE" || c == "RIGHT_FACE") {
                // One key has to exist twice: as the picture in the resource table and as the face
                // record.
                Add(refs, where, l.param, Kind::RESOURCE);
                Add(refs, where, l.param, Kind::FACE);
            } else if (c == "IMAGE" || c == "BG") {
                if (!parts.empty()) Add(refs, where, parts[0], Kind::RESOURCE);
            } else if (c == "SOUND" || (c == "BGM" && l.param != "0")) {
                Add(refs, where, l.param, Kind::SOUND);
            } else if (c == "GET_ITEM") {
                AddList(refs, where, SplitString(l.param), Kind::ITEM);
            } else if (c == "LOVE") {
                Add(refs, where, l.param, Kind::CHARACTER);
            } else if (c == "ASSET") {
                // "NAME+5" gives "NAME". Without a sign find_first_of answers npos and substr
                // keeps the whole text, which is then looked up as it stands; CheckPages reports
                // the bad form.
                const size_t sign = l.param.find_first_of("=+-");
                Add(refs, where, l.param.substr(0, sign), Kind::ASSET);
            } else if (c == "ASSET_CHECK") {
                if (!parts.empty()) Add(refs, where, parts[0], Kind::ASSET);
                // Part 0 is the asset and parts 2 and 3 are the pages of the two outcomes; part 1
                // is not a key and is not added.
                pages(2, 4);
            } else if (c == "LEFT_TALK" || c == "RIGHT_TALK") {
                // "0" names no text asset, so the line's text is its own.
                if (l.param != "0") Add(refs, where, l.param, Kind::TEXT_ASSET);
            } else if (c == "ARROW" || c == "ARROW_ROTATE") {
                Add(refs, where, l.param, Kind::TUTORIAL_BUTTON);
            } else if (c == "YES_NO" || c == "SELECT") {
                pages(0, 2);
            } else if (c == "BATTLE") {
                pages(1, 4);
            } else if (c == "HP_CHECK" || c == "SP_CHECK" || c == "GOLD_CHECK") {
                pages(1, 3);
            } else if (c == "GOTO") {
                pages(0, 1);
            }
        }
    }
}

// The checks of the data's own references; later content adds its rows here.
const std::vector<std::function<void(const GameSystem&, Refs&)>>& DataReferenceTable() {
    // The order here is the order of the references, and so of the findings about missing keys.
    static const std::vector<std::function<void(const GameSystem&, Refs&)>> kTable = {
        UnitRefs, CharacterRefs, SkillRefs, ItemRefs, StageRefs, DungeonRefs, NationRefs, StoryRefs, PageRefs,
    };
    return kTable;
}

// --- references made by the code ---------------------------------------------------------------

struct Lookup {
    const char* function;
    // CallPattern skips this many arguments before the literal. KeyHelpers follows only entries
    // with 0.
    int argument;  // which argument holds the literal key (0 = the first)
    Kind kind;
};

// The calls whose literal keys must exist in the data; later code adds its look-ups here.
const std::vector<Lookup>& CodeLookupTable() {
    static const std::vector<Lookup> kTable = {
        {"GetSystemString", 0, Kind::SYSTEM_STRING},
        {"SystemText", 0, Kind::SYSTEM_STRING},
        {"TextWithNumber", 0, Kind::SYSTEM_STRING},
        {"GetResource", 0, Kind::RESOURCE},
        {"GetResourcePath", 0, Kind::RESOURCE},
        // The screens' text helpers and the markers of keys written away from their look-up
        // (catalog/CatalogKey.h), so that every literal key reaches this table.
        {"SystemText", 0, Kind::SYSTEM_STRING},
        {"Text", 0, Kind::SYSTEM_STRING},
        {"TextKey", 0, Kind::SYSTEM_STRING},
        {"PictureKey", 0, Kind::RESOURCE},
        {"CreateCommandButton", 3, Kind::RESOURCE},
        {"CreateMenuButton", 3, Kind::RESOURCE},
        {"CreateSprite", 1, Kind::PICTURE},
        {"PlayMusic", 0, Kind::SOUND},
        {"PlayEffect", 0, Kind::SOUND},
        {"LoadEffect", 0, Kind::SOUND},
        {"PreloadEffect", 0, Kind::SOUND},
        {"FindItemData", 0, Kind::ITEM},
        {"FindKind", 0, Kind::ITEM},
        {"FindSkillData", 0, Kind::SKILL},
        {"HasSkill", 0, Kind::SKILL},
        {"FindCharacterData", 0, Kind::CHARACTER},
        {"FindFamily", 0, Kind::CHARACTER},
        {"GetUnitData", 0, Kind::UNIT},
        {"GetTIleNumber", 0, Kind::TILE},
        {"GetAsset", 0, Kind::ASSET},
        {"SetAsset", 0, Kind::ASSET},
        {"AddAsset", 0, Kind::ASSET},
        {"GetAssetMax", 0, Kind::ASSET},
        {"GetAssetMin", 0, Kind::ASSET},
        {"GetTextAsset", 0, Kind::TEXT_ASSET},
        {"SetTextAsset", 0, Kind::TEXT_ASSET},
    };
    return kTable;
}

// A look-up of the table or a helper found in the sources, with the pattern of its literal calls.
struct Lookup2 {
    // Owns its name, unlike Lookup, because a helper's name is cut from a source line that is gone
    // when the patterns are built.
    std::string function;
    int argument;
    Kind kind;
};

// Builds a pattern whose first group is the literal key. For CreateSprite with argument 1, a call
// such as CreateSprite(parent, "a.png") gives "a.png". A skipped argument may hold no comma,
// parenthesis or semicolon, so a call with a nested call before its key does not match. The \b
// keeps "Text" from matching inside "SystemText". A literal with a backslash is passed over as
// well.
std::regex CallPattern(const std::string& function, int argument) {
    std::string skip;
    for (int i = 0; i < argument; ++i) skip += "[^,();]*,\\s*";
    return std::regex("\\b" + function + "\\s*\\(\\s*" + skip + "\"([^\"\\\\]*)\"");
}

// Collects the .cpp and .h files below the folders. With the error code, a folder that cannot be
// opened gives an iterator at its end, so it adds no files instead of throwing.
std::vector<std::string> SourceFiles(const std::vector<std::string>& dirs) {
    std::vector<std::string> files;
    for (const auto& dir : dirs) {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path().string());
        }
    }
    // The order of a directory walk is not fixed; sorting makes the findings come out in the same
    // order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Helpers that hand their first parameter, a key, on to a look-up of the table ("std::string
// Text(const char* key) { return SystemText(key); }", a text with a number put in): their literal
// calls are checked as the look-up's are, so a key passed through a screen's own helper is never
// missed. Found again until no new helper appears (a helper of a helper).
std::vector<Lookup2> KeyHelpers(const std::vector<std::string>& files, std::vector<Lookup2> known) {
    // A free function answering a text or a picture, defined at the top level of its file.
    static const std::regex header(
        R"(^(?:static\s+|inline\s+)?(?:std::string|const\s+ResourceData\s*&)\s+([A-Za-z_]\w*)\s*\(\s*const\s+(?:std::string\s*&|char\s*\*)\s*(\w+)\s*(?:,[^)]*)?\)\s*(\{.*)?$)");
    // What a matching header line yields: the helper's name, the name of its first parameter and
    // the text of its body.
    struct Definition {
        std::string function, parameter, body;
    };
    std::vector<Definition> definitions;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        for (size_t i = 0; i < lines.size(); ++i) {
            std::smatch m;
            // The header has to stand on one line, start at the first column and end there or with
            // its opening brace onwards. A declaration ends in ";" and so does not match, nor does
            // an indented member function.
            if (!std::regex_search(lines[i], m, header)) continue;
            // A definition at the top level: its body runs until its braces close (60 lines at most).
            std::string body = m[3];
            // Open braces minus closed ones, counted as plain characters, so braces within
            // literals and comments count too.
            auto depth = [](const std::string& text) {
                return std::count(text.begin(), text.end(), '{') - std::count(text.begin(), text.end(), '}');
            };
            for (size_t j = i + 1; j < lines.size() && j < i + 60; ++j) {
                // When the brace stands on the line after the header, the body starts empty with
                // depth 0; without this test the loop would stop before it read anything. A body
                // closed on the header line, "{ return SystemText(key); }", is open and back at
                // depth 0, so no further line is added.
                const bool opened = body.find('{') != std::string::npos;
                if (opened && depth(body) <= 0) break;
                body += "\n" + lines[j];
            }
            definitions.push_back({m[1], m[2], body});
        }
    }
    // Runs until a pass adds nothing, because a helper may be defined before the one it calls. If
    // B calls A and A calls SystemText, and B comes first, the first pass adds A and the second
    // adds B. It ends because each further pass needs a name that was not known before.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& d : definitions) {
            // Helpers are told apart by name alone: once a name is known, further definitions of
            // it are skipped.
            const bool have = std::any_of(known.begin(), known.end(),
                                          [&](const Lookup2& l) { return l.function == d.function; });
            if (have) continue;
            // Walks a copy, because push_back may move the storage of known while an entry is in
            // use.
            for (const auto& l : std::vector<Lookup2>(known)) {
                // The pattern below sees the parameter only as the first argument, so look-ups
                // with their key further back cannot be followed.
                if (l.argument != 0) continue;
                // The parameter must be handed on as it is. A body that passes it changed, say
                // with a suffix added, does not make a helper, since the literal at the call would
                // then not be the key.
                const std::regex call("\\b" + l.function + "\\s*\\(\\s*" + d.parameter + "\\s*[,)]");
                if (std::regex_search(d.body, call)) {
                    known.push_back({d.function, 0, l.kind});
                    grew = true;
                    break;
                }
            }
        }
    }
    return known;
}

// Finds the literal keys in the sources line by line and adds them with file and line as their
// origin. A call whose key stands on a later line than its name is not seen.
void ScanSources(const std::vector<std::string>& dirs, Refs& refs) {
    const std::vector<std::string> files = SourceFiles(dirs);
    std::vector<Lookup2> table;
    for (const auto& l : CodeLookupTable()) table.push_back({l.function, l.argument, l.kind});
    // Only the look-ups of texts and pictures are followed through helpers.
    std::vector<Lookup2> keyed;
    for (const auto& l : table)
        if (l.kind == Kind::SYSTEM_STRING || l.kind == Kind::RESOURCE) keyed.push_back(l);
    // KeyHelpers answers the look-ups it was given along with the new ones, so names already in
    // the table are left out.
    for (const auto& helper : KeyHelpers(files, keyed))
        if (std::none_of(table.begin(), table.end(),
                         [&](const Lookup2& l) { return l.function == helper.function; }))
            table.push_back(helper);
    // Runs parallel to table: patterns[i] finds the calls of table[i], whose kind is used below.
    // Nothing may be added to table after this.
    std::vector<std::regex> patterns;
    for (const auto& l : table) patterns.push_back(CallPattern(l.function, l.argument));
    for (const auto& dir : dirs) {
        for (const auto& file : files) {
            const fs::path path(file);
            // Taken from the folder's parent, so that the origin keeps the folder's name: for
            // "/p/src", the file "/p/src/a/b.cpp" becomes "src/a/b.cpp". Files outside that parent
            // start with ".." and are skipped. A file of a neighbouring listed folder passes again
            // with the same origin, and Report drops the repeated finding.
            const auto rel = path.lexically_relative(fs::path(dir).parent_path());
            if (rel.empty() || rel.native().rfind("..", 0) == 0) continue;
            std::ifstream in(path);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                for (size_t i = 0; i < patterns.size(); ++i) {
                    // One line can hold several calls, so the iterator goes on after each match.
                    // Its matches point into line, which must stay unchanged until the loop is
                    // done.
                    for (std::sregex_iterator m(line.begin(), line.end(), patterns[i]), end; m != end; ++m) {
                        const std::string key = (*m)[1];
                        if (key.find('{') != std::string::npos)
                            continue;  // a pattern such as "TOWER{N}_NAME"
                        Add(refs, rel.string() + ":" + Number2String(number), key, table[i].kind);
                    }
                }
            }
        }
    }
}

// --- recipes can be made where they are offered -----------------------------------------------

// Where a nation's family can get things over and over: its shop (restocked on every visit), its
// tower's finds and the drops of the tower's enemies, the rewards of its bar talks (a talk can be
// heard again), and what its forge and kitchen make. One-off rewards (event days, random town
// days, treasures) are not a source of materials: a recipe and its upgrades need more than one.
struct NationSources {
    std::set<std::string> repeatable;  // items obtainable again and again
    std::set<std::string> equipment;   // weapons and armour the nation hands out (to be upgraded)
};

// Gathers one nation's sources without its recipes; CheckRecipes works those out, since they
// depend on earlier nations too.
NationSources SourcesOf(const GameSystem& s, int nation, const NationData& record) {
    NationSources out;
    const auto add = [&](const std::vector<std::string>& ids) {
        out.repeatable.insert(ids.begin(), ids.end());
    };
    add(record.GetItemList());
    // The stage with the nation's number is its tower. A nation without one simply adds no finds
    // or drops.
    if (const StageData* stage = s.GetStageData(nation)) {
        add(stage->GetItemList());
        add(stage->GetGoodItemList());
        for (const auto& enemy : SplitString(stage->GetEnemy()))
            if (const CharacterData* kind = s.FindCharacterData(enemy)) add(kind->GetDropList());
        // The unique item goes into equipment alone: its upgrade is checked, but it does not count
        // as a material that can be had again.
        out.equipment.insert(stage->GetUniqueItem());
    }
    const auto talks = s.GetBarTalkTable().find(nation);
    if (talks != s.GetBarTalkTable().end())
        for (int page : talks->second)
            for (const TalkData& line : s.GetTalkList(page))
                if (line.command == "GET_ITEM") add(SplitString(line.param));
    // Takes in all repeatable items, whether they can be worn or not; CheckRecipes picks out the
    // real equipment with IsEquipment.
    for (const auto& id : out.repeatable) out.equipment.insert(id);
    return out;
}

// A recipe's materials of known kinds with their counts (read against the linted catalog, not the
// game's own).
std::vector<std::pair<std::string, int>> MaterialsOf(const GameSystem& s, const ItemData& kind) {
    std::vector<std::pair<std::string, int>> list;
    for (const auto& entry : SplitString(kind.GetMaterialText())) {
        const auto parts = SplitString(entry, ":");
        // An unknown material is skipped here because ItemRefs already leads to a finding for it.
        if (parts.empty() || !s.FindItemData(parts[0])) continue;
        // "A:3" gives A with 3, and "A" alone counts as 1.
        list.emplace_back(parts[0], parts.size() > 1 ? std::atoi(parts[1].c_str()) : 1);
    }
    return list;
}

// Works in three steps: the first nation in which each item can be had, then the stock that shops
// and recipes have built up by each nation, then the test of the recipes and upgrades against
// both. The steps need the nation table to run upwards by number.
void CheckRecipes(Context& c) {
    const GameSystem& s = *c.kor;
    for (const auto& [id, item] : s.GetItemTable()) {
        // Counts the raw entries, unknown materials included.
        const auto count = SplitString(item->GetMaterialText()).size();
        if (count > 8)
            c.Report("item " + id + " MATERIAL: " + Number2String(static_cast<int>(count)) +
                     " materials, the forge shows only 8");
    }
    // The first nation in which each item can be had, recipes made in a nation included (so a
    // made weapon may be the material of the next one).
    std::map<std::string, int> first;
    std::map<int, NationSources> sources;
    // True when each material can be had by this nation. A recipe without materials, or with
    // counts of 0 or less, passes at once.
    const auto makeable = [&](const ItemData* kind, int nation) {
        for (const auto& [material, count] : MaterialsOf(s, *kind)) {
            if (count <= 0) continue;
            const auto f = first.find(material);
            if (f == first.end() || f->second > nation) return false;
        }
        return true;
    };
    for (const auto& [nation, record] : s.GetNationTable()) {
        sources[nation] = SourcesOf(s, nation, *record);
        // emplace does not overwrite, so an item keeps the earliest nation that has it.
        for (const auto& id : sources[nation].repeatable) first.emplace(id, nation);
        // Repeats because a made item can be the material of another. If C needs B and B needs A,
        // and C is listed first, B is added in the first pass and C in the second.
        for (bool grew = true; grew;) {
            grew = false;
            // Recipes of earlier nations are tried again, since a material new in this nation may
            // open them. One offered in nation 0 whose material first turns up in nation 2 is
            // entered with 2.
            for (const auto& [earlier, r] : s.GetNationTable()) {
                if (earlier > nation) break;
                for (const auto& list : {r->GetMakeList(), r->GetCookList()})
                    for (const auto& id : list) {
                        const ItemData* kind = s.FindItemData(id);
                        // Items already in first are left out, so the emplace below does insert
                        // and grew can only turn true, not fall back to false within a pass.
                        if (kind && !first.count(id) && makeable(kind, nation))
                            grew = first.emplace(id, nation).second;
                    }
            }
        }
    }
    // What the family can stock up on by nation n: every shop and forge (and kitchen) up to n
    // sells or makes on every visit, in known numbers. A find of an earlier nation's tower does not
    // count: the tower of a nation is closed once the calendar has moved on, and its finds are luck.
    std::map<int, std::set<std::string>> stockable;
    {
        std::set<std::string> sofar;
        for (const auto& [nation, record] : s.GetNationTable()) {
            for (const auto& list : {record->GetItemList(), record->GetMakeList(), record->GetCookList()})
                sofar.insert(list.begin(), list.end());
            // A copy of the set as it stands after this nation; sofar goes on growing for the next
            // ones.
            stockable[nation] = sofar;
        }
    }
    // Reports the first reason that holds for each material: found nowhere, found too late, or
    // found earlier but not to be had now. For the last, take a drop of nation 1's tower alone
    // that a recipe in nation 3 needs: it is known since 1, but neither a source of nation 3 nor
    // stocked up to 3, so it is reported.
    const auto check = [&](const std::string& where, const ItemData* kind, int nation) {
        for (const auto& [material, count] : MaterialsOf(s, *kind)) {
            if (count <= 0) continue;
            const auto f = first.find(material);
            if (f == first.end())
                c.Report(where + ": " + material + " is found in no nation");
            else if (f->second > nation)
                c.Report(where + ": " + material + " is first found in nation " + Number2String(f->second));
            else if (!sources[nation].repeatable.count(material) && !stockable[nation].count(material))
                c.Report(where + ": " + material + " is sold in no shop up to nation " +
                         Number2String(nation) + " and not found again there");
        }
    };
    for (const auto& [nation, record] : s.GetNationTable()) {
        const std::string where = "nation " + Number2String(nation);
        // Keeps an item that is both made and cooked from being checked twice, and a made one from
        // being checked again as an upgrade with the same materials.
        std::set<std::string> checked;
        for (const auto& [key, list] :
             {std::pair{"MAKE", record->GetMakeList()}, std::pair{"COOK", record->GetCookList()}})
            for (const auto& id : list)
                if (const ItemData* kind = s.FindItemData(id); kind && checked.insert(id).second)
                    check(where + " " + key + " " + id, kind, nation);
        for (const auto& id : sources[nation].equipment) {
            const ItemData* kind = s.FindItemData(id);
            if (kind && kind->IsEquipment() && !checked.count(id))
                check(where + " upgrade of " + id, kind, nation);
        }
    }
}

// --- texts in both languages -------------------------------------------------------------------

void CheckTexts(Context& c) {
    // Both tables are walked so that a key present in just one language is found from that side.
    // Keys in both come up twice, and Report keeps one line.
    for (const auto* table : {&c.kor->GetSystemStringTable(), &c.eng->GetSystemStringTable()}) {
        for (const auto& [key, text] : *table) {
            const std::string* kor = c.kor->GetSystemString(key);
            const std::string* eng = c.eng->GetSystemString(key);
            if (!kor || kor->empty()) c.Report("system string " + key + " has no KOR text");
            if (!eng || eng->empty()) c.Report("system string " + key + " has no ENG text");
        }
    }
    for (const auto& [id, tip] : c.kor->GetTipTable()) {
        const TipData* eng = c.eng->GetTip(id);
        if (tip->GetText().empty()) c.Report("tip " + Number2String(id) + " has no KOR text");
        if (!eng || eng->GetText().empty()) c.Report("tip " + Number2String(id) + " has no ENG text");
    }
    for (const auto& [page, lines] : c.kor->GetStoryTable()) {
        const auto eng = c.eng->GetTalkList(page);
        // Lines are paired by position, as far as both languages have them.
        for (size_t i = 0; i < lines.size() && i < eng.size(); ++i) {
            const std::string where =
                "story page " + Number2String(page) + " line " + Number2String(static_cast<int>(i) + 1);
            // A line empty in both languages is fine: many commands carry no text.
            if (lines[i].text.empty() && !eng[i].text.empty()) c.Report(where + " has no KOR text");
            if (!lines[i].text.empty() && eng[i].text.empty()) c.Report(where + " has no ENG text");
        }
    }
}

// --- story pages are well formed and end -------------------------------------------------------

// Where a line may lead: the next line (-1 in the list) or the start of another page.
std::vector<int> Exits(const TalkData& l) {
    // The flow of one line as the test for endless pages needs it; it must agree with the jumps
    // that PageRefs collects.
    const auto parts = SplitString(l.param, ",");
    // A part that is not there reads as -1, which means going on with the next line, so a short
    // parameter does not create a jump to page 0.
    auto page = [&](size_t k) { return k < parts.size() ? std::atoi(parts[k].c_str()) : -1; };
    const std::string& c = l.command;
    if (c == "GOTO") return {page(0)};
    if (c == "YES_NO") {
        // The question leads away only when both answers have a page; with one negative the line
        // counts as going on. CheckPages uses the size of 2 to tell these two cases apart.
        if (page(0) >= 0 && page(1) >= 0) return {page(0), page(1)};
        return {-1};
    }
    if (c == "SELECT") return {page(0), page(1)};
    // The leading -1 keeps the next line reachable whatever the pages of the outcomes are.
    if (c == "BATTLE") return {-1, page(1), page(2), page(3)};
    // With too few parts the line falls through to the last return and counts as going on;
    // CheckPages reports it on its own.
    if ((c == "HP_CHECK" || c == "SP_CHECK" || c == "GOLD_CHECK") && parts.size() >= 3)
        return {page(1), page(2)};
    if (c == "ASSET_CHECK" && parts.size() >= 4) return {page(2), page(3)};
    return {-1};
}

void CheckPages(Context& c) {
    static const std::set<std::string> kCommands = {
        "ASSET",        "HP",         "SP",      "GET_ITEM", "LEFT_TALK", "RIGHT_TALK", "YES_NO",
        "LEFT_FACE",    "RIGHT_FACE", "IMAGE",   "BG",       "FADE_IN",   "FADE_OUT",   "THIEF",
        "HIDE",         "INTRODUCE",  "SELECT",  "BATTLE",   "HP_CHECK",  "SP_CHECK",   "GOLD_CHECK",
        "ASSET_CHECK",  "SHOW_INFO",  "SKIP_ON", "GOTO",     "LOVE",      "QUAKE",      "ARROW",
        "ARROW_ROTATE", "BGM",        "SOUND"};
    const auto& table = c.kor->GetStoryTable();
    for (const auto& [page, lines] : table) {
        const auto eng = c.eng->GetTalkList(page);
        for (size_t i = 0; i < lines.size(); ++i) {
            const TalkData& l = lines[i];
            const std::string where = "story page " + Number2String(page) + " line " +
                                      Number2String(static_cast<int>(i) + 1) + " " + l.command;
            const auto parts = SplitString(l.param, ",");
            if (!kCommands.count(l.command)) c.Report(where + ": unknown command");
            if (l.command == "ASSET") {
                const size_t sign = l.param.find_first_of("=+-");
                // Catches three forms: no sign at all, a sign with no name before it ("=5"), and a
                // sign with no value after it ("NAME+").
                if (sign == std::string::npos || sign == 0 || sign + 1 == l.param.size())
                    c.Report(where + ": " + l.param + " is not NAME=N, NAME+N or NAME-N");
            }
            if (l.command == "HIDE" && l.param != "TALK_BALLOON" && l.param != "ARROW")
                c.Report(where + ": hides nothing (" + l.param + ")");
            if (l.command == "INTRODUCE" && l.param != "LEFT" && l.param != "RIGHT")
                c.Report(where + ": names no side (" + l.param + ")");
            if (((l.command == "HP_CHECK" || l.command == "SP_CHECK" || l.command == "GOLD_CHECK") &&
                 parts.size() < 3) ||
                (l.command == "ASSET_CHECK" && parts.size() < 4))
                c.Report(where + ": too few parts (" + l.param + ")");
            if (l.command == "YES_NO" && Exits(l).size() == 2) {
                // A portrait may come first; then the question itself.
                size_t next = i + 1;
                while (next < lines.size() &&
                       (lines[next].command == "LEFT_FACE" || lines[next].command == "RIGHT_FACE"))
                    ++next;
                // When the page ends before a talk line comes, next equals the size and the
                // question counts as not asked.
                const bool asked = next < lines.size() && (lines[next].command == "LEFT_TALK" ||
                                                           lines[next].command == "RIGHT_TALK");
                if (!asked) c.Report(where + ": the question's talk line does not follow");
            }
            if (l.command == "SELECT") {
                // Tests the captions in both languages. Where the English page is shorter, the
                // Korean text is tested a second time, and Report drops the repeat.
                for (const auto* text : {&l.text, i < eng.size() ? &eng[i].text : &l.text}) {
                    const auto captions = SplitString(*text, "/");
                    if (captions.empty() || captions.size() > 2 || captions[0].empty())
                        c.Report(where + ": captions must be one or two texts split at /");
                }
            }
        }
    }
    // A page ends when some way through its lines reaches the end of a page; jumps that only go
    // round for ever leave the player stuck.
    std::map<int, bool> ends;
    // Spreads the mark backwards along the jumps until a pass changes nothing. If page 1 only goes
    // to 2 and page 2 runs to its end, the first pass marks 2 and the second marks 1. If 2 only
    // goes back to 1, neither is marked and both are reported. It stops because a pass without a
    // new mark is the last.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [page, lines] : table) {
            if (ends[page]) continue;
            bool reaches = false;
            for (size_t i = 0; i < lines.size() && !reaches; ++i) {
                const auto exits = Exits(lines[i]);
                bool next = false;
                for (int target : exits) {
                    if (target < 0)
                        next = true;
                    else if (!table.count(target) || ends[target])
                        reaches = true;  // a missing page is reported as missing, and ends at once
                }
                // No way leads to the next line, so the lines after this one cannot be reached
                // from here and must not count as an end.
                if (!next) break;
                // Going on from the last line runs off the page, which ends it.
                if (i + 1 == lines.size()) reaches = true;
            }
            // The loop above does not run for a page without lines, which ends at once.
            if (lines.empty()) reaches = true;
            if (reaches) ends[page] = changed = true;
        }
    }
    for (const auto& [page, lines] : table)
        if (!ends[page])
            c.Report("story page " + Number2String(page) +
                     " never ends: its jumps go round without a way out");
}

// --- values the game cannot run with -------------------------------------------------------------

// A tile that costs nothing to enter lets a path walk step between cells of equal distance.
void CheckTiles(Context& c) {
    for (const auto& [id, tile] : c.kor->GetTileTable())
        if (tile->cost < 1) c.Report("tile " + id + ": COST " + Number2String(tile->cost) + " is below 1");
}

// --- pictures and sounds have their files ------------------------------------------------------

void ReadFrames(Context& c) {
    // Puts the frames of all atlases into one set, so a frame counts as present whichever atlas
    // holds it. It has to run before Exists and CheckFiles ask for frames.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(c.assetDir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".plist") continue;
        std::ifstream in(e.path(), std::ios::binary);
        // The extra parentheses keep this from being read as the declaration of a function.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        eng::PlistAtlas atlas;
        if (!eng::ParsePlistAtlas(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                  atlas)) {
            c.Report("atlas " + e.path().lexically_relative(c.assetDir).string() + " cannot be read");
            // Frames of an unreadable atlas are not entered, so pictures that use them are
            // reported missing as well.
            continue;
        }
        for (const auto& frame : atlas.frames) c.frames.insert(frame.name);
    }
}

void CheckFiles(Context& c) {
    // Goes through the whole table, so a resource that nothing refers to must have its picture
    // too.
    for (const auto& [key, resource] : c.kor->GetResourceTable()) {
        if (resource.isFrame && !c.HasFrame(resource.name))
            c.Report("resource " + key + ": no atlas has the frame " + resource.name);
        if (!resource.isFrame && !c.HasFile(resource.name))
            c.Report("resource " + key + ": no file " + resource.name);
    }
    for (const auto& [key, path] : c.soundPaths)
        if (!c.HasFile(path + ".ogg")) c.Report("sound " + key + ": no file " + path + ".ogg");
}

// --- loading -----------------------------------------------------------------------------------

std::vector<Json::Value> ReadRawFile(Context& c, const char* name) {
    // Answers the rows of a raw table, or none after reporting why, so that callers can loop over
    // the result without a test.
    Json::Value root;
    if (!c.HasFile(name)) {
        c.Report(std::string(name) + " is missing");
        return {};
    }
    if (!ParseJson(name, root) || !root.isArray()) {
        c.Report(std::string(name) + " is not a JSON array");
        return {};
    }
    return std::vector<Json::Value>(root.begin(), root.end());
}

// The language is set before Init, so the catalog loads in it and its findings carry its ID. The
// capture must exist before Init as well: what the loader logs becomes findings.
std::unique_ptr<GameSystem> LoadCatalog(Context& c, GameSetting::Language language) {
    GameSetting::getInstance()->SetLanguage(language);
    auto system = std::make_unique<GameSystem>();
    eng::LogCapture log;
    system->Init();
    for (const auto& line : log.lines()) c.Report(GameSetting::GetLanguageID() + " catalog: " + line);
    return system;
}

}  // namespace

// The order matters: paths first, then the raw tables and catalogs, then the frames, and only then
// the references and checks that look into them.
std::vector<std::string> RunLint(const LintOptions& options) {
    Context c;
    c.assetDir = fs::path(options.assetDir).lexically_normal().string();
    auto* files = eng::FileUtils::getInstance();
    files->setSearchPaths({c.assetDir + "/"});
    // The hall of fame is read from the writable folder: an empty one keeps a player's file out.
    const fs::path scratch =
        fs::temp_directory_path() / ("datalint-" + Number2String(static_cast<int>(::getpid())));
    files->setWritablePath(scratch.string());
    eng::Log::SetQuiet(true);

    // ReadRawFile words a missing file in the same way, so a table met in both places gives one
    // finding.
    for (const auto& name : GameSystem::DataFiles())
        if (!c.HasFile(name)) c.Report(name + " is missing");
    for (const auto& r : ReadRawFile(c, "data/sound.json")) {
        c.sounds.insert(JsonText(r, "ID"));
        // A later row with the same ID replaces the path, while the set of IDs stays the same.
        c.soundPaths[JsonText(r, "ID")] = JsonText(r, "PATH");
    }
    for (const auto& r : ReadRawFile(c, "data/asset.json")) c.assets.insert(JsonText(r, "ID"));
    for (const auto& r : ReadRawFile(c, "data/text_asset.json")) c.textAssets.insert(JsonText(r, "ID"));
    // The rows are not used; the call is there for what ReadRawFile reports about the file.
    for (const auto& r : ReadRawFile(c, "data/language.json")) (void)r;

    // The language setting is shared, so the catalogs are loaded one after the other; English
    // stays set afterwards.
    c.kor = LoadCatalog(c, GameSetting::LANGUAGE_KOREAN);
    c.eng = LoadCatalog(c, GameSetting::LANGUAGE_ENGLISH);

    ReadFrames(c);
    Refs refs;
    // The Korean catalog alone supplies the data's references, and Exists looks them up in the
    // same one.
    for (const auto& collect : DataReferenceTable()) collect(*c.kor, refs);
    ScanSources(options.sourceDirs, refs);
    for (const auto& r : refs)
        if (!Exists(c, r.kind, r.key)) c.Report(r.where + ": missing " + KindName(r.kind) + " " + r.key);
    CheckTexts(c);
    CheckPages(c);
    CheckTiles(c);
    CheckFiles(c);
    CheckRecipes(c);

    std::error_code ec;
    // With the error code a failed removal does not throw, and the findings are still returned.
    fs::remove_all(scratch, ec);
    return c.findings;
}
