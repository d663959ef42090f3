#pragma once
// The names the program gives files it makes from names stored in game files: one rule on
// every platform, so that a pack extracts to the same files on Linux as on Windows.
#include <string>
#include <string_view>

namespace quorrin {

// Why Windows cannot hold name as one element of a path, or empty when it can: a device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9 and with a superscript 1-3, any case, with or without an
// extension), one of the characters < > : " / \ | ? * or a control character, a trailing dot or
// space, or no name.
std::string NameProblemOnWindows(std::string_view name);

// Why this system cannot hold name, made from bytes stored in a game file, as one element of a
// path, or empty when it can: NameProblemOnWindows on every platform, and on Windows a name that
// is not UTF-8 text too, since it would reach the disk as another name.
std::string NameProblemOfStoredName(std::string_view name);

// A stored name for a message: control characters, which would act on a terminal, as "?".
std::string NameForMessage(std::string_view name);

// Whether text is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace quorrin
