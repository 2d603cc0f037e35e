/*
 * Offers the town a single node for a job on its list: create builds it with its texts, Check and
 * IsChecked handle the choice, and the getters hand out the labels.
 */
#pragma once

#include <string>

#include "engine/render/Scale9Sprite.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

// A part-time job offer (350 x 160): its picture, title, detail and a check box.
class AlbaPanel : public eng::Scale9Sprite {
public:
    static constexpr float kWidth = 350.0f;
    static constexpr float kHeight = 160.0f;

    static AlbaPanel* create(const std::string& pictureKey, const std::string& title,
                             const std::string& detail);

    void Check(bool checked);
    bool IsChecked() const;
    eng::Label* GetTitleLabel() const { return title_; }
    eng::Label* GetDetailLabel() const { return detail_; }

    const char* getDescription() const override { return "AlbaPanel"; }

protected:
    bool initWithJob(const std::string& pictureKey, const std::string& title, const std::string& detail);

private:
    // Children of the panel, null when one could not be created, so users of the getters must
    // check.
    eng::Label* title_ = nullptr;
    eng::Label* detail_ = nullptr;
    eng::Sprite* checkMark_ = nullptr;
};
