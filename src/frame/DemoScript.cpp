#include "frame/DemoScript.h"

std::string DemoScript(const std::string& shotDir) {
    std::string dir = shotDir.empty() ? std::string(".") : shotDir;
    if (dir.back() == '/') dir.pop_back();
    std::string s;
    s += "# the logo, then the title\n";
    s += "frames 2\n";
    s += "shot " + dir + "/01_logo.png\n";
    s += "wait 1\n";
    s += "shot " + dir + "/02_title.png\n";
    s += "quit\n";
    return s;
}
