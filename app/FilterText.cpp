/*
 * Splits "description|mask|..." filter texts into fields one bar at a time. TakeField removes a
 * field from the working copy, while PeekField reads the next field without removing it.
 */
#include "FilterText.h"

namespace quorrin::app {

namespace {

// Takes the text before the first "|" out of rest, with the "|"; all of rest when it has none.
std::string TakeField(std::string& rest) {
  const auto bar = rest.find('|');
  std::string field = rest.substr(0, bar);
  rest.erase(0, bar == std::string::npos ? std::string::npos : bar + 1);
  return field;
}

std::string PeekField(const std::string& rest) {
  return rest.substr(0, rest.find('|'));
}

}  // namespace

FilterDescriptions ParseFilterDescriptions(const std::string& filter_text) {
  FilterDescriptions parsed;
  std::string rest = filter_text;
  while (!rest.empty()) {
    std::string description = TakeField(rest);
    // The first pair's mask is peeked before it is consumed. For example, "Logs|*.log|All|*" gives
    // the descriptions Logs and All and the first mask "*.log".
    if (parsed.descriptions.empty()) parsed.first_mask = PeekField(rest);
    TakeField(rest);
    parsed.descriptions.push_back(std::move(description));
  }
  return parsed;
}

std::string FilterMaskAt(const std::string& filter_text, int type_index) {
  if (type_index < 0) return {};
  std::string rest = filter_text;
  std::string mask;
  // Walks past type_index pairs and keeps the mask of the last one. Once the text runs out every
  // field is empty, so an index beyond the last pair ends with an empty mask.
  for (int i = 0; i <= type_index; ++i) {
    TakeField(rest);
    mask = PeekField(rest);
    TakeField(rest);
  }
  return mask;
}

std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter_text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string rest = filter_text;
  while (!rest.empty()) {
    std::string description = TakeField(rest);
    std::string mask = TakeField(rest);
    pairs.emplace_back(std::move(description), std::move(mask));
  }
  return pairs;
}

}  // namespace quorrin::app
