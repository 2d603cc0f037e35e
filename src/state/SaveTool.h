#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The save tool for support staff and modders, kept in the game library so that it reads and writes
// exactly what the game does:
//   dump FILE                  prints {"info": ..., "data": ...} of a container as JSON
//   pack INFO.json DATA.json OUT  writes a container from two JSON files
//   check FILE                 prints "ok" or why the file cannot be read
// Answers the process exit code: 0 done, 1 a bad file, 2 a bad command line.
int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
