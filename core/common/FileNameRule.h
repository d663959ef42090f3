#pragma once
// The names the program gives files it makes from names stored in game files. Each system
// refuses only what it cannot hold itself; on Windows the names it cannot hold are mapped
// (WindowsNameMapping.h) rather than refused.
#include <optional>
#include <string>
#include <string_view>

namespace quorrin {

// Whether this system's file names follow Windows' rule rather than Linux's.
#ifdef _WIN32
inline constexpr bool kWindowsNamesHere = true;
#else
inline constexpr bool kWindowsNamesHere = false;
#endif

// Why Windows cannot hold name as one element of a path, or empty when it can: a device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9 and with a superscript 1-3, any case, with or without an
// extension), one of the characters < > : " / \ | ? * or a control character, a trailing dot or
// space, or no name.
std::string NameProblemOnWindows(std::string_view name);

// A byte below 0x20, or 0x7F.
bool IsControlCharacter(char c);
// A byte that no Windows name may hold anywhere: a control character or < > : " / \ | ? *.
bool WindowsCannotHoldCharacter(char c);
// Whether Windows takes name for a device (CON, con.txt, "COM1 .log", ...).
bool IsWindowsDeviceName(std::string_view name);

// Why Linux cannot hold name as one element of a path, or empty when it can: no name, "." or
// "..", a "/" or a zero byte. Everything else is bytes there.
std::string NameProblemOnLinux(std::string_view name);

// Why this system cannot hold name, made from bytes stored in a game file, as one element of a
// path, or empty when it can: NameProblemOnLinux on Linux; on Windows NameProblemOnWindows, and
// a name that is not UTF-8 text, since it would reach the disk as another name.
std::string NameProblemOfStoredName(std::string_view name);

// The first element of a path, below its root (a drive letter, a "\\?\" or UNC prefix), that
// Windows cannot hold, with the reason; "\" and "/" both separate, and "." and ".." pass.
struct PathNameProblem {
  std::string element;
  std::string problem;
};
std::optional<PathNameProblem> WindowsPathNameProblem(std::string_view path);

// A stored name for a message: control characters, which would act on a terminal, as "?".
std::string NameForMessage(std::string_view name);

// Whether text is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace quorrin
