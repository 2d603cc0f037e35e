#pragma once

#include <string>

// The demo that `hearthtower --demo` plays (and `scripts/play` on a machine without a display):
// a walk through the front end writing a screenshot at each stop into `shotDir`.
std::string DemoScript(const std::string& shotDir);
