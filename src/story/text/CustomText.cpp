/*
 * Builds a block of rich text as a tree of nodes, in one pass at creation. The author's braces and
 * newlines are first rewritten into one flat string of separators and prefixed commands, which is
 * split into segments and handled left to right. Commands change the running colour, size or line,
 * while words and pictures are placed at a pen that moves right along the current line. Once the
 * lines are filled, they are stacked and squeezed into the box, a step that can be repeated with
 * another alignment.
 */
#include "story/text/CustomText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "catalog/ResourceData.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/text/StringUtil.h"

namespace {

constexpr const char* kBitmapFont = "font/level.fnt";
constexpr int kTextZ = 20;
// "#sp:" and the command letter come before a command's argument.
constexpr size_t kCommandOffset = 4;
// "#sp:cRRGGBB"
constexpr size_t kColorCommandLength = 11;

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would never end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Reads a font size as atoi does (leading blanks, a sign, digits, anything after ignored), without
// atoi's undefined result on an overlong number: those saturate.
int ParseFontSize(const std::string& text) {
    // Text without digits gives 0, and AddWord makes no label for a size of 0 or less, so words
    // stay out until a usable size or a reset follows.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// One word of the text in the system font, as every label of the game: squeezed to the visible width
// less a margin when it would run off the screen. (The rich text sits below the widget builders of
// ui/, so it makes its few nodes itself.)
eng::Label* AddWord(eng::Node* line, const std::string& text, int fontSize, const eng::Color3B& color) {
    eng::Label* label = fontSize > 0 ? eng::Label::createWithSystemFont(
                                           text, std::string(), static_cast<float>(fontSize), eng::Size::ZERO,
                                           eng::TextHAlignment::CENTER, eng::TextVAlignment::TOP)
                                     : nullptr;
    if (!label) {
        eng::log("Label '%s' create failed!", text.c_str());
        return nullptr;
    }
    label->setColor(color);
    label->setPosition(0.0f, 0.0f);
    if (line) line->addChild(label, kTextZ, -1);
    const float limit = eng::Director::getInstance()->getVisibleSize().width - 20.0f;
    const float width = label->getContentSize().width;
    // With a visible width of 1280 the limit is 1260, so a word 1575 wide is scaled to 0.8. The
    // pen later moves by the scaled width, because it reads the bounding box.
    if (limit > 0.0f) label->setScaleX(width > limit ? limit / width : 1.0f);
    return label;
}

// A picture of the text: an atlas frame or a file, as the resource says.
eng::Sprite* AddPicture(eng::Node* line, const ResourceData& resource) {
    eng::Sprite* sprite = resource.isFrame ? eng::Sprite::createWithSpriteFrameName(resource.name)
                                           : eng::Sprite::create(resource.name);
    if (!sprite) return nullptr;
    sprite->setPosition(0.0f, 0.0f);
    if (line) line->addChild(sprite, 0, -1);
    return sprite;
}

}  // namespace

CustomText* CustomText::create(const std::string& text, float width, float height, int fontSize,
                               const eng::Color3B& color) {
    auto* block = new CustomText();
    if (!block->initWithText(text, width, height, fontSize, color)) {
        delete block;
        return nullptr;
    }
    block->autorelease();
    return block;
}

bool CustomText::initWithText(const std::string& text, float width, float height, int fontSize,
                              const eng::Color3B& color) {
    if (!Layer::init()) return false;
    setContentSize(eng::Size(width, height));
    container_ = eng::Node::create();
    if (!container_) return false;
    container_->setPosition(0.0f, 0.0f);
    addChild(container_);

    // Colour and size are set before the first line is made, since CreateNewNode takes the height
    // of an empty line from the font size.
    defaultFontSize_ = fontSize_ = fontSize;
    originColor_ = color_ = color;
    penX_ = 0.0f;
    alignX_ = 0.0f;
    alignY_ = 1.0f;
    CreateNewNode();

    std::string inner = text;
    ChangeText(inner);
    for (const std::string& segment : SplitString(inner, separator_)) HandleSegment(segment);
    AlignNode();
    return true;
}

// For example "a{r}b" becomes "a#/#sp:r#/b", which splits into "a", "#sp:r" and "b". A newline
// gives the same characters as {n}, so both take the same path.
void CustomText::ChangeText(std::string& text) const {
    ReplaceAll(text, "{", separator_ + prefix_);
    ReplaceAll(text, "}", separator_);
    ReplaceAll(text, "\n", separator_ + prefix_ + "n" + separator_);
}

// A character that is no hex digit counts as 0 instead of failing.
int CustomText::CharToNumber(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return 0;
}

int CustomText::CharToNumber(char high, char low) {
    return CharToNumber(high) * 16 + CharToNumber(low);
}

// Works on a finished block too: the lines keep their own sizes, and only their positions and the
// container's scale are worked out again.
void CustomText::Align(float horizontal, float vertical) {
    alignX_ = horizontal;
    alignY_ = vertical;
    AlignNode();
}

void CustomText::HandleSegment(const std::string& segment) {
    // Two commands in a row leave nothing between their separators, and such a piece must not
    // become a label.
    if (segment.empty()) return;
    if (segment.compare(0, prefix_.size(), prefix_) == 0) {
        // Empty braces leave the bare prefix. They give the command '\0', which HandleCommand
        // ignores.
        HandleCommand(segment.size() > kCommandOffset ? segment[kCommandOffset] : '\0', segment);
        return;
    }
    PlaceElement(AddWord(currentLine_, segment, fontSize_, color_), true);
}

void CustomText::HandleCommand(char command, const std::string& segment) {
    const std::string argument =
        segment.size() > kCommandOffset + 1 ? segment.substr(kCommandOffset + 1) : "";
    switch (command) {
        case 'c':
            // A colour that is too short is dropped and the old one stays. The check also
            // guarantees the six digits read below: "#sp:cFF8000" has 11 characters and gives 255,
            // 128, 0.
            if (segment.size() < kColorCommandLength) return;
            color_ = eng::Color3B(static_cast<uint8_t>(CharToNumber(argument[0], argument[1])),
                                  static_cast<uint8_t>(CharToNumber(argument[2], argument[3])),
                                  static_cast<uint8_t>(CharToNumber(argument[4], argument[5])));
            return;
        case 'r':
            color_ = originColor_;
            fontSize_ = defaultFontSize_;
            return;
        case 's':
            fontSize_ = ParseFontSize(argument);
            return;
        case 'n':
            CreateNewNode();
            return;
        // The bitmap font brings its own look, so neither the running colour nor the size is
        // applied to the word; the size only serves to centre it in PlaceElement.
        case 'b': {
            eng::Label* word = eng::Label::createWithBMFont(kBitmapFont, argument, eng::TextHAlignment::LEFT);
            if (word) currentLine_->addChild(word);
            PlaceElement(word, false);
            return;
        }
        case 'i':
            PlaceElement(AddPicture(currentLine_, GameState::getInstance()->GetResource(argument)), false);
            return;
        case 'I':
            PlaceElement(AddPicture(currentLine_, ResourceData(argument)), false);
            return;
        default:
            return;
    }
}

void CustomText::PlaceElement(eng::Node* element, bool isText) {
    // A missing picture or font makes no element and the pen stays where it is.
    if (!element) return;
    element->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    // Words stand on the bottom of the line, while pictures and bitmap words are centred on the
    // font size: at size 30 a picture 50 high gets y = -10, one 20 high gets y = 5.
    const float y =
        isText ? 0.0f : (static_cast<float>(fontSize_) - element->getBoundingBox().size.height) / 2.0f;
    element->setPosition(penX_, y);
    CheckNodeSize(lineHeight_, element);
}

// The box already includes the element's position, so its right edge is both the next pen position
// and the width of the line so far. The height only grows within a line.
void CustomText::CheckNodeSize(float& lineHeight, eng::Node* node) {
    const eng::Rect box = node->getBoundingBox();
    penX_ = box.getMaxX();
    lineHeight = std::max(lineHeight, box.size.height);
    currentLine_->setContentSize(eng::Size(penX_, lineHeight));
}

void CustomText::CreateNewNode() {
    penX_ = 0.0f;
    lineHeight_ = 0.0f;
    eng::Node* line = eng::Node::create();
    if (!line) return;
    // A line that stays empty keeps this height, so a blank line still takes up room. The first
    // element replaces it with its own height.
    line->setContentSize(eng::Size(0.0f, static_cast<float>(fontSize_)));
    container_->addChild(line);
    lines_.push_back(line);
    currentLine_ = line;
}

void CustomText::AlignNode() {
    const eng::Size box = getContentSize();
    float total = 0.0f;
    float widest = 0.0f;
    for (const eng::Node* line : lines_) {
        total += line->getContentSize().height;
        widest = std::max(widest, line->getContentSize().width);
    }

    const float span = std::trunc(std::max(widest, box.width));
    // Lines are laid from the top down, starting at the greater of the text height and the box
    // height. Two lines of 30 in a box 100 high get y = 70 and 40; aligned to the bottom (0) they
    // move down by the free 40, to 30 and 0.
    float y = std::max(total, box.height);
    for (eng::Node* line : lines_) {
        const eng::Size size = line->getContentSize();
        eng::Vec2 position((span - size.width) * alignX_, y - size.height);
        if (total < box.height) position.y -= (box.height - total) * (1.0f - alignY_);
        line->setPosition(position);
        y -= size.height;
    }

    // A text 400 wide in a box of 300 gets a scale of 0.75. The line sizes are not touched by the
    // container's scale, so calling this again does not squeeze twice.
    if (widest > box.width) container_->setScaleX(box.width / widest);
    if (total > box.height) container_->setScaleY(box.height / total);
}
