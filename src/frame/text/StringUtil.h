#pragma once

#include <string>
#include <vector>

// Text helpers used all over the game. Strings are byte strings holding UTF-8; lengths and
// positions are in bytes.

// Appends the pieces of `text` cut at every `delimiter` (left to right, no overlap, empty pieces
// kept) to `output`. An empty delimiter leaves the text whole.
void split(const std::string& delimiter, const std::string& text, std::vector<std::string>& output);
// The data files' lists: an empty text gives no piece at all.
std::vector<std::string> SplitString(const std::string& text);
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter);

// Replaces the first occurrence only; callers loop for every one.
void ReplaceString(std::string& text, const std::string& from, const std::string& to);
void ReplaceString(std::string& text, const std::string& from, int value);

std::string Number2String(int value);
// Flags in the data are the one-byte text "O"; everything else is false.
bool String2Bool(const std::string& text);

int Max(int a, int b);
int Min(int a, int b);

struct PageInfo {
    int current = 0;  // page shown, after wrapping around
    int count = 1;    // number of pages
    int first = 0;    // index of the first entry on the page
    int last = -1;    // index of the last entry on the page (first - 1 for an empty page)
};
// Paging of lists: stepping past either end wraps to the other end.
PageInfo QueryPageInfo(int page, int total, int perPage);
