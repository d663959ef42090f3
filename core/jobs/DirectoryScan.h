#pragma once
// The recursive directory scan that fills the job list with every file of one type.
#include <string>

#include "common/StringList.h"

namespace quorrin {

// Appends dir + separator + name for every match of mask below dir: for each directory,
// first everything below its subdirectories (hidden ones are not entered), then its own
// matches whatever their attributes, directories included. Listings are sorted by name.
// A directory that cannot be listed contributes nothing.
void ScanDirectory(const std::string& dir, const std::string& mask, StringList& found);

}  // namespace quorrin
