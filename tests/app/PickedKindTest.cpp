// A picked file is added as the kind its name says when the open dialog's filter names another,
// and the filter follows the kind the list holds.
#include <gtest/gtest.h>

#include "FakeFormDialogs.h"
#include "TMainForm.h"
#include "session/JobKinds.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

TEST(PickedKindTest, TheKindComesFromTheNameWhenTheFilterDoesNotMatch) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int filter;
    TJobKind kind;      // of the list afterwards
    std::size_t items;  // in the list afterwards
    int next_filter;    // the open dialog's filter next time
    bool told;          // a box named files left out
  };
  const Case cases[] = {
      {"matching pack", {"data.wga"}, 1, jkDataPack, 1, 1, false},
      {"log under the pack filter", {"result.log"}, 1, jkLog, 1, 5, false},
      {"pack under the log filter", {"data.wga"}, 5, jkDataPack, 1, 1, false},
      {"script under the pack filter", {"intro.txt"}, 1, jkScript, 1, 2, false},
      {"unknown name under the pack filter", {"notes.bak"}, 1, 0, 0, 1, true},
      {"a log and an unknown name", {"result.log", "notes.bak"}, 1, jkLog, 1, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    FakeFormDialogs dialogs;
    app::TMainForm form(&dialogs);
    std::vector<std::string> paths;
    for (const std::string& file : c.files) {
      WriteFile(dir / file, "x\r\n");
      paths.push_back(dir / file);
    }
    dialogs.WillSelect(paths, c.filter);
    form.BAddLogClick();
    EXPECT_EQ(form.Session().Inputs.JobList.size(), c.items);
    if (c.items > 0) {
      EXPECT_EQ(form.Session().Inputs.JobKind, c.kind);
    }
    EXPECT_EQ(dialogs.boxes.size(), c.told ? 1u : 0u);
    dialogs.WillCancelSelect();
    form.BAddLogClick();
    EXPECT_EQ(dialogs.select_indexes.back(), c.next_filter);
  }
}

}  // namespace
}  // namespace quorrin::test
