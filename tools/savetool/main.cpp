// savetool: looks into and writes the game's save containers (see state/SaveTool.h).
#include <iostream>
#include <string>
#include <vector>

#include "state/SaveTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunSaveTool(args, std::cout, std::cerr);
}
