#include "handlers/FormatRegistry.h"

#include "common/PathText.h"
#include "handlers/SplitIndex.h"
#include "handlers/StringPool.h"
#include "session/JobSession.h"

namespace quorrin {

int MergeText(JobSession& session, const std::string& message_path, int log_index) {
  (void)message_path;
  session.TargetStream.Close();
  const std::string& index_path = LineAt(session.InsertLog, log_index);
  const std::string& pool_path =
      LineAt(session.InsertLog, static_cast<std::int64_t>(log_index) + 1);
  const std::size_t sections = LoadStringList(session.InsertTarget).size();
  const StringList index = LoadStringList(index_path);
  StringList pool = LoadStringList(pool_path);
  for (std::string& text : pool) text = UnescapePoolText(text);

  TTextObject& text_object = session.TextObject;
  std::size_t line = 0;
  for (std::size_t n = 0; n < sections; ++n) {
    // The whole section is checked before its dump is touched.
    const SplitIndexSection section = ReadSplitIndexSection(index, index_path, line, pool.size());
    text_object.FileName = section.dump_path;
    text_object.New(omWrite);

    session.StartFile("Merging " + FileNamePart(section.dump_path) + "...");
    const std::size_t count = section.numbers.size();
    for (std::size_t block = 0; block < count; ++block) {
      text_object.Write(pool[section.numbers[block]], nullptr);
      session.OnFileProgress(static_cast<int>(block * 100 / count));
    }
    ++session.Tally.put_back;
  }
  return log_index + 2;
}

}  // namespace quorrin
