#include "common/PathText.h"
#include "handlers/SplitIndex.h"
#include "handlers/StringPool.h"
#include "handlers/TextHandlers.h"
#include "jobs/JobSession.h"

namespace quorrin {

void SplitText(JobSession& session, const std::string& source_path) {
  const StringList dumps = LoadStringList(source_path);
  StringPool pool;
  StringList index;
  TTextObject& text_object = session.TextObject;

  for (const std::string& dump_path : dumps) {
    text_object.FileName = dump_path;
    text_object.New(omRead);
    const int count = text_object.Count > 0 ? text_object.Count : 0;
    index.push_back(dump_path);
    index.push_back(std::to_string(count));

    session.Status.SetCurrentMessage("Splitting " + FileNamePart(dump_path) + "...");
    session.Status.SetProgress(0);
    session.Status.PumpMessages();
    for (int block = 0; block < count; ++block) {
      index.push_back(StringNumberText(pool.Add(text_object.Read())));
      session.OnFileProgress(static_cast<int>(static_cast<std::int64_t>(block) * 100 / count));
    }
  }

  const std::string base = JoinPath(session.TargetDir, FileNamePart(source_path));
  const std::string index_path = WithFileExtension(base, ".idb");
  const std::string pool_path = WithFileExtension(base, ".txt");
  SaveStringList(pool_path, PoolFileLines(pool.Texts()));
  SaveStringList(index_path, index);
  session.ResultLog.push_back(index_path);
  session.ResultLog.push_back(pool_path);
}

}  // namespace quorrin
