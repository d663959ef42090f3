#pragma once
// The text under which two paths of one file meet when outputs and inputs are compared.
#include <string>

namespace quorrin {

// The key of an absolute, normal path: on Windows "\" and "/" alike and every letter upper-cased
// one UTF-16 unit at a time, as NTFS compares names (so "A.TXT" and "a.txt" meet, "Ж" and "ж"
// too, but "straße" and "STRASSE" stay apart); elsewhere the path itself, since the file
// systems there tell letter cases apart.
std::string PathKey(const std::string& path);

}  // namespace quorrin
