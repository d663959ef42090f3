#pragma once
// Reading an open dialog's filter text ("description|mask|description|mask...") the way the
// directory dialog does: descriptions for its type list, and the mask of one position.
#include <string>
#include <vector>

namespace quorrin::app {

struct FilterDescriptions {
  std::vector<std::string> descriptions;
  std::string first_mask;  // mask of the first pair; empty when there is none
};

FilterDescriptions ParseFilterDescriptions(const std::string& filter_text);

// The mask of the pair at position type_index; empty when the text has no such pair.
std::string FilterMaskAt(const std::string& filter_text, int type_index);

// The filter text as (description, mask) pairs; a description without a mask gets an empty one.
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter_text);

}  // namespace quorrin::app
