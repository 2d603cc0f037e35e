/*
 * Shows a list of any length in a fixed set of reusable rows, with page buttons and a text for the
 * empty case. Build makes the widgets and has to succeed before Show is called; Show then fills
 * the rows with the current page. rowEntry_ links the two: it holds the entry index each row
 * displays, or -1, and a press is translated through it before onRow_ is called. The page buttons
 * only change the page and call onPage_, so the owner must answer by calling Show with its entries
 * again.
 */
#include "downtown/TradeList.h"

#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/StringUtil.h"
#include "ui/WidgetBuilder.h"

namespace {
const eng::Color3B kSelected(125, 127, 255);
constexpr float kRowHeight = 50.0f;
constexpr float kFaceWidth = 44.0f;

// The white "NO_ITEM" text with its black shadow one step down and right.
eng::Label* CreateShadowLabel(eng::Node* parent, const std::string& text, const eng::Vec2& at) {
    eng::Label* label = CreateLabel(parent, text, at.x, at.y, 32, eng::Color3B::WHITE, 20, -1);
    if (!label) return nullptr;
    // The shadow is a child of the label, so hiding the label hides both.
    if (eng::Label* shadow = CreateLabel(label, text, 2, -2, 32, eng::Color3B::BLACK, -1, -1))
        shadow->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
    return label;
}
}  // namespace

bool TradeList::Build(eng::Node* parent, eng::Menu* rowMenu, eng::Menu* buttonMenu, const Layout& layout,
                      RowCallback onRow, std::function<void()> onPage) {
    if (!parent || !rowMenu || !buttonMenu) return false;
    layout_ = layout;
    onRow_ = std::move(onRow);
    onPage_ = std::move(onPage);
    GameState* state = GameState::getInstance();
    const ResourceData& box = state->GetResource("BOX");
    for (int i = 0; i < layout.rows; ++i) {
        // y is the row's lower edge, matching the lower-left anchor set below. With top 720 the
        // first row lies at 670 and the second at 620.
        const float y = layout.top - kRowHeight * static_cast<float>(i + 1);
        eng::MenuItem* row =
            CreateScale9TextMenuItem(rowMenu, box, "", layout.x, y, 24, eng::Size(layout.width, kRowHeight),
                                     eng::Color3B::BLACK, 0, layout.firstTag + i);
        if (!row) return false;
        row->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
        row->setPosition(eng::Vec2(layout.x, y));
        row->setName(layout.name + Number2String(i));
        if (auto* name = row->getChildByTag<eng::Label*>(kRowNameTag)) {
            name->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
            name->setPosition(eng::Vec2(20.0f, kRowHeight / 2));
        }
        // Anchored at its right edge, so prices line up there and longer ones grow to the left.
        if (eng::Label* price = CreateLabel(row, "", layout.width - 20, kRowHeight / 2, 24, 20, kRowPriceTag))
            price->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
        // The callback captures the row number and looks up the entry when pressed, because the
        // same row stands for different entries from page to page. It also captures this, so the
        // list must stay at the same address after Build.
        row->setCallback([this, i](eng::Ref*) {
            const int entry = i < static_cast<int>(rowEntry_.size()) ? rowEntry_[i] : -1;
            if (entry >= 0 && onRow_) onRow_(entry);
        });
        rows_.push_back(row);
    }
    // rowEntry_ is kept the same size as rows_, since Show indexes both with one counter. Until
    // the first Show no row leads to an entry.
    rowEntry_.assign(rows_.size(), -1);
    prev_ = CreateMenuItem(buttonMenu, state->GetResource("PREVIOUS_BUTTON"), layout.prev.x, layout.prev.y,
                           10, -1);
    next_ =
        CreateMenuItem(buttonMenu, state->GetResource("NEXT_BUTTON"), layout.next.x, layout.next.y, 10, -1);
    if (prev_) {
        prev_->setName(layout.name + "_prev");
        prev_->setCallback([this](eng::Ref*) {
            // The page changes before onPage_ runs, so the redraw it triggers already shows the
            // new page.
            PageDown();
            if (onPage_) onPage_();
        });
    }
    if (next_) {
        next_->setName(layout.name + "_next");
        next_->setCallback([this](eng::Ref*) {
            PageUp();
            if (onPage_) onPage_();
        });
    }
    pageLabel_ = CreateLabel(parent, "", layout.pageLabel.x, layout.pageLabel.y, layout.pageFontSize, 20, -1);
    if (pageLabel_) pageLabel_->setName(layout.name + "_page");
    noItem_ = CreateShadowLabel(parent, SystemText("NO_ITEM"), layout.noItem);
    if (noItem_) noItem_->setName(layout.name + "_empty");
    return true;
}

void TradeList::Show(const std::vector<Entry>& entries) {
    const int total = static_cast<int>(entries.size());
    const PageInfo info = QueryPageInfo(page_, total, layout_.rows);
    // The page that QueryPageInfo settles on is stored back, because the list may have become
    // shorter since the last call.
    page_ = info.current;
    const bool paged = info.count > 1;
    for (eng::Node* node : {static_cast<eng::Node*>(prev_), static_cast<eng::Node*>(next_),
                            static_cast<eng::Node*>(pageLabel_)})
        if (node) node->setVisible(paged);
    if (pageLabel_) pageLabel_->setString(Number2String(info.current + 1) + "/" + Number2String(info.count));
    if (noItem_) noItem_->setVisible(total == 0);

    for (size_t i = 0; i < rows_.size(); ++i) {
        eng::MenuItem* row = rows_[i];
        const int index = info.first + static_cast<int>(i);
        // With 23 entries in 11 rows the third page starts at index 22: row 0 shows it, and row 1
        // would be 23, so it and the rows after it are hidden.
        const bool shown = index <= info.last && index < total;
        row->setVisible(shown);
        rowEntry_[i] = shown ? index : -1;
        // The old face is removed even from rows that end up hidden; otherwise a reused row would
        // keep the picture of an earlier entry.
        row->removeChildByTag(kRowFaceTag);
        if (!shown) continue;
        const Entry& e = entries[static_cast<size_t>(index)];
        float nameX = 20.0f;
        if (e.face) {
            if (eng::Sprite* face =
                    CreateSprite(row, *e.face, 20 + kFaceWidth / 2, kRowHeight / 2, 5, kRowFaceTag)) {
                face->setScale(0.4f);
                nameX += kFaceWidth + 6;
            }
        }
        if (auto* name = row->getChildByTag<eng::Label*>(kRowNameTag)) {
            name->setString(e.name);
            name->setPositionX(nameX);
            // The 120 kept free on the right holds the price and its margin of 20. In a list 640
            // wide a name gets 500, or 450 beside a face, which moves it from 20 to 70.
            FitLabel(name, layout_.width - nameX - 120);
        }
        if (auto* price = row->getChildByTag<eng::Label*>(kRowPriceTag))
            price->setString(Number2String(e.price) + "G");
        if (eng::Node* back = row->getChildByTag(SCALE9_BACK_TAG))
            back->setColor(e.selected ? kSelected : eng::Color3B::WHITE);
    }
}
