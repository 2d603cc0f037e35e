#pragma once

#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Types.h"

// A rich-text block of a fixed box size. The author's markup:
//   {cRRGGBB} colour   {r} back to the first colour and size   {sN} font size N
//   {n} or a newline: new line   {bTEXT} bitmap-font word   {iKEY} picture of a resource key
//   {IPATH} picture of a path ("#frame" or an image file)
// Lines break only where the text says so; a block too wide or too tall is squeezed in that
// direction only. Each segment is one node; the block is built once.
class CustomText : public eng::Layer {
public:
    static CustomText* create(const std::string& text, float width, float height, int fontSize,
                              const eng::Color3B& color);

    // Alignment inside the box: horizontal 0 left .. 1 right, vertical 1 top .. 0 bottom.
    void Align(float horizontal, float vertical);
    // The colour that {r} restores from now on.
    void SetOriginColor(const eng::Color3B& color) { originColor_ = color; }

    // Rewrites the author's markup into the segment markup, in place.
    void ChangeText(std::string& text) const;
    static int CharToNumber(char digit);
    static int CharToNumber(char high, char low);

    void AlignNode();
    void CreateNewNode();
    void CheckNodeSize(float& lineHeight, eng::Node* node);

    eng::Node* GetContainer() const { return container_; }
    const std::vector<eng::Node*>& GetLines() const { return lines_; }

    const char* getDescription() const override { return "CustomText"; }

protected:
    bool initWithText(const std::string& text, float width, float height, int fontSize,
                      const eng::Color3B& color);

private:
    void HandleSegment(const std::string& segment);
    void HandleCommand(char command, const std::string& segment);
    void PlaceElement(eng::Node* element, bool isText);

    eng::Node* container_ = nullptr;
    // The line nodes, top first; the container owns them.
    std::vector<eng::Node*> lines_;
    eng::Node* currentLine_ = nullptr;
    float penX_ = 0.0f;
    // Height of the tallest element of the current line so far.
    float lineHeight_ = 0.0f;
    int defaultFontSize_ = 0;
    int fontSize_ = 0;
    eng::Color3B originColor_;
    eng::Color3B color_;
    std::string separator_ = "#/";
    std::string prefix_ = "#sp:";
    float alignX_ = 0.0f;
    float alignY_ = 1.0f;
};
