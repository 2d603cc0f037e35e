#pragma once

#include <SDL.h>

#include <string>

#include "engine/core/Node.h"

namespace eng {

class Texture2D;
struct BMFontEntry;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text from a TrueType font (the system font is NanumGothic) or a bitmap font (.fnt). The text is
// drawn into a texture only when the text, font, size, text colour or box change; the node colour
// tints it when drawn. With dimensions the text wraps inside the box and aligns in it; without, the
// label is as big as its text. Anchor (0.5, 0.5).
class Label : public Node {
public:
    static Label* create();
    // An empty or unknown font name means the system font.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // nullptr with a log line when the font file is missing or damaged.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // nullptr with a log line when the .fnt file or its page picture is missing or damaged.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);

    bool init() override;
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                        int maxLineWidth);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    // Switches to another TrueType font file (empty: the system font).
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return fontFile_; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setMaxLineWidth(float width) { setDimensions(width, 0.0f); }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, vAlignment_); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(hAlignment_, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // Extra design units between lines.
    void setLineSpacing(float spacing);
    bool isBMFont() const { return bmFont_ != nullptr; }
    // How often the text was drawn into a texture (for tests of the re-render rule).
    unsigned int getRenderCount() const { return renderCount_; }

    // Lays the text out first when something changed.
    const Size& getContentSize() const override;
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const VisitState& state) override;
    const char* getDescription() const override { return "Label"; }

private:
    void markDirty() {
        dirty_ = true;
        transformDirty_ = true;
    }
    void updateTexture() const;
    SDL_Surface* renderTTF() const;
    SDL_Surface* renderBMFont() const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    float lineSpacing_ = 0.0f;
    Color4B textColor_ = Color4B::WHITE;
    std::string bmFontFile_;
    const BMFontEntry* bmFont_ = nullptr;

    mutable Texture2D* texture_ = nullptr;
    mutable bool dirty_ = true;
    mutable unsigned int renderCount_ = 0;
};

}  // namespace eng
