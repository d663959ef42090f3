#pragma once
// The command line's arguments and console output as UTF-8 on every platform.
#include <string>
#include <vector>

namespace quorrin {

// The program's arguments as UTF-8 text. On Windows they are read from the wide command line,
// since the char arguments main receives hold only what the ANSI code page can; elsewhere they
// are argv as given.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes a Windows console show the program's UTF-8 output as UTF-8; output sent to a file or a
// pipe stays the bytes written. Does nothing on other platforms.
void UseUtf8Console();

}  // namespace quorrin
