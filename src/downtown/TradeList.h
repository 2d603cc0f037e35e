#pragma once

#include <functional>
#include <string>
#include <vector>

#include "catalog/ResourceData.h"
#include "engine/core/Types.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class Node;
}  // namespace eng

// One paged list of the downtown screens: rows of name and price on "BOX" boxes, the page label
// and buttons (shown only when there is more than one page) and the "NO_ITEM" label of an empty
// list. The owner hands it the entries to show; a pushed row reports the entry's index.
class TradeList {
public:
    static constexpr int kRowNameTag = 100;
    static constexpr int kRowPriceTag = 200;
    static constexpr int kRowFaceTag = 1030;

    struct Layout {
        std::string name;        // node name prefix: rows NAME0.., buttons NAME_prev, NAME_next
        float x = 0, width = 0;  // left edge and width of the rows
        float top = 0;           // upper edge of the first row
        int rows = 1;            // rows per page
        int firstTag = 1001;     // tag of row 0 inside the row menu
        eng::Vec2 prev, next;    // page buttons
        eng::Vec2 pageLabel;
        int pageFontSize = 24;
        eng::Vec2 noItem;  // centre of the "NO_ITEM" label
    };
    struct Entry {
        std::string name;
        int price = 0;
        bool selected = false;
        const ResourceData* face = nullptr;  // a picture left of the name (the upgrade list)
    };
    using RowCallback = std::function<void(int index)>;

    // Rows go into `rowMenu`, the page buttons into `buttonMenu`, the labels under `parent`. A page
    // button turns the page and then calls `onPage`, which redraws the owner.
    bool Build(eng::Node* parent, eng::Menu* rowMenu, eng::Menu* buttonMenu, const Layout& layout,
               RowCallback onRow, std::function<void()> onPage);
    // Shows the page of the entries; the page is wrapped into range and written back.
    void Show(const std::vector<Entry>& entries);
    void PageUp() { ++page_; }
    void PageDown() { --page_; }
    int GetPage() const { return page_; }
    void SetPage(int page) { page_ = page; }
    int GetRows() const { return layout_.rows; }

private:
    Layout layout_;
    RowCallback onRow_;
    std::function<void()> onPage_;
    std::vector<eng::MenuItem*> rows_;
    std::vector<int> rowEntry_;  // the entry index each row shows (-1: hidden)
    eng::MenuItem* prev_ = nullptr;
    eng::MenuItem* next_ = nullptr;
    eng::Label* pageLabel_ = nullptr;
    eng::Label* noItem_ = nullptr;
    int page_ = 0;
};
