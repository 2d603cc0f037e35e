/*
 * Cuts, replaces and converts byte strings, and works out the pages of a list. Both SplitString
 * forms end in split, and the number form of ReplaceString goes through Number2String to the text
 * form.
 */
#include "frame/text/StringUtil.h"

#include <algorithm>
#include <cstdio>

void split(const std::string& delimiter, const std::string& text, std::vector<std::string>& output) {
    // find would match an empty delimiter at the same position forever, so the loop below must not
    // see one.
    if (delimiter.empty()) {
        output.push_back(text);
        return;
    }
    size_t start = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
        output.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    // The rest after the last delimiter is always a piece, even when empty: "a,b," cut at ","
    // gives "a", "b" and "".
    output.push_back(text.substr(start));
}

std::vector<std::string> SplitString(const std::string& text) {
    return SplitString(text, " ");
}

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    if (!text.empty()) split(delimiter, text, pieces);
    return pieces;
}

void ReplaceString(std::string& text, const std::string& from, const std::string& to) {
    if (text.empty()) return;
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

void ReplaceString(std::string& text, const std::string& from, int value) {
    ReplaceString(text, from, Number2String(value));
}

std::string Number2String(int value) {
    // The longest int, -2147483648, needs 11 characters and the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

bool String2Bool(const std::string& text) {
    return text == "O";
}

int Max(int a, int b) {
    return std::max(a, b);
}

int Min(int a, int b) {
    return std::min(a, b);
}

PageInfo QueryPageInfo(int page, int total, int perPage) {
    // A non-positive page size has no sensible page: everything is on page 0.
    const int lastPage = perPage > 0 ? (total - 1) / perPage : 0;
    PageInfo info;
    // With 25 entries at 10 per page lastPage is 2: page 3 wraps to 0, and page -1 wraps to 2,
    // showing entries 20 to 24.
    info.current = page > lastPage ? 0 : (page < 0 ? lastPage : page);
    info.count = lastPage + 1;
    info.first = info.current * perPage;
    const long long end = static_cast<long long>(perPage) * (info.current + 1);
    info.last = static_cast<int>(std::min<long long>(end, total)) - 1;
    return info;
}
