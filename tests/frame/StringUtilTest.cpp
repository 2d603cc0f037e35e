/*
 * Pins down the edge cases of the small text and number helpers: splitting, replacing, conversion
 * and paging. The tables hold input beside expected output, so a new case is one more row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/text/StringUtil.h"

using Pieces = std::vector<std::string>;

// Two delimiters in a row leave an empty piece between them, but an empty text gives no pieces at
// all. Matching runs from the left, so "a:::b" cut at "::" leaves ":b".
TEST(StringUtil, SplitKeepsEmptyPieces) {
    struct Case {
        std::string text, delimiter;
        Pieces pieces;
    } cases[] = {
        {"", " ", {}},
        {" ", " ", {"", ""}},
        {"a b", " ", {"a", "b"}},
        {"a  b", " ", {"a", "", "b"}},
        {"a ", " ", {"a", ""}},
        {"abc", " ", {"abc"}},
        {"A:2", ":", {"A", "2"}},
        {"3~10~x", "~", {"3", "10", "x"}},
        {"a::b", "::", {"a", "b"}},
        {"a:::b", "::", {"a", ":b"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitString(c.text, c.delimiter), c.pieces) << "[" << c.text << "]";
    EXPECT_EQ(SplitString("x y"), (Pieces{"x", "y"}));
    Pieces appended{"keep"};
    // This form takes the delimiter first and adds to the vector without clearing it.
    split(",", "1,2", appended);
    EXPECT_EQ(appended, (Pieces{"keep", "1", "2"}));
}

TEST(StringUtil, ReplaceChangesTheFirstOccurrenceOnly) {
    struct Case {
        std::string text, from, to, result;
    } cases[] = {
        {"{N} and {N}", "{N}", "7", "7 and {N}"}, {"no placeholder", "{N}", "7", "no placeholder"},
        {"tail", "", "head ", "head tail"},       {"", "", "x", ""},
        {"{WHO}{WHO}", "{WHO}", "", "{WHO}"},
    };
    // Copied by value because ReplaceString changes its first argument in place. An empty search
    // text puts the replacement in front, unless the text itself is empty.
    for (auto c : cases) {
        ReplaceString(c.text, c.from, c.to);
        EXPECT_EQ(c.text, c.result);
    }
    std::string price = "{P}G for {P}";
    ReplaceString(price, "{P}", -25);
    EXPECT_EQ(price, "-25G for {P}");
}

TEST(StringUtil, NumbersAndFlags) {
    EXPECT_EQ(Number2String(0), "0");
    // Written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(Number2String(-2147483647 - 1), "-2147483648");
    for (const char* no : {"o", "OO", "1", "", "O ", " O"}) EXPECT_FALSE(String2Bool(no)) << no;
    EXPECT_TRUE(String2Bool("O"));
    EXPECT_EQ(Max(-3, 2), 2);
    EXPECT_EQ(Min(-3, 2), -3);
}

// Pages count from 0 and last is inclusive: 25 entries by 10 make 3 pages, the third being 20 to
// 24. An empty page has last = -1, so a loop from first to last does nothing.
TEST(StringUtil, PagingWrapsAroundBothEnds) {
    struct Case {
        int page, total, perPage;
        int current, count, first, last;
    } cases[] = {
        {3, 25, 10, 0, 3, 0, 9},     // past the end wraps to the first page
        {-1, 25, 10, 2, 3, 20, 24},  // before the start wraps to the last page
        {2, 25, 10, 2, 3, 20, 24},  {3, 30, 10, 0, 3, 0, 9},
        {0, 0, 10, 0, 1, 0, -1},                             // an empty list is one empty page
        {1, 10, 10, 0, 1, 0, 9},    {0, 5, 0, 0, 1, 0, -1},  // no page size
    };
    for (const auto& c : cases) {
        const PageInfo p = QueryPageInfo(c.page, c.total, c.perPage);
        EXPECT_EQ(p.current, c.current) << c.page << "/" << c.total;
        EXPECT_EQ(p.count, c.count) << c.page << "/" << c.total;
        EXPECT_EQ(p.first, c.first) << c.page << "/" << c.total;
        EXPECT_EQ(p.last, c.last) << c.page << "/" << c.total;
    }
}
