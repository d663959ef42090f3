#pragma once
// The cases of a question asked before something already there is replaced (a catalogue, a
// working tree): nothing there and no question, there and yes, there and no.

namespace quorrin::test {

struct ReplaceCase {
  const char* name;
  bool there;     // what would be replaced is there already
  bool answer;    // to the question, when there is one
  bool replaced;  // the action went ahead
};

inline constexpr ReplaceCase kReplaceCases[] = {
    {"nothing there", false, false, true},
    {"there, yes", true, true, true},
    {"there, no", true, false, false},
};

}  // namespace quorrin::test
