#pragma once
// The one rule by which a name stored in a game file becomes a name Windows can hold, and back.
// Plain code on every platform, so that Linux can test it and read what Windows wrote.
#include <string>
#include <string_view>

namespace quorrin {

// The rule's name as a result log records it.
inline constexpr std::string_view kWindowsNameMappingRule = "%XX";

// name as one element of a path that Windows can hold: each byte Windows cannot hold becomes
// "%" and its two upper-case hex digits. These are a control character or one of
// < > : " / \ | ? *, the last byte when it is a dot or a space, and the first byte of a device
// name (CON, con.txt, COM1, ...). A "%" that two hex digits follow becomes "%25", so that
// every name maps to a name of its own; a name Windows can hold without such a "%" stays as it
// is. Leaves alone bytes that are no UTF-8 text, which Windows refuses on its own.
std::string MapNameForWindows(std::string_view name);

// The name MapNameForWindows was given: every "%" with two hex digits as the byte they spell.
std::string UnmapNameForWindows(std::string_view mapped);

}  // namespace quorrin
