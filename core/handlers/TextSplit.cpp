#include "common/FileStream.h"
#include "common/PathText.h"
#include "handlers/SplitIndex.h"
#include "handlers/StringPool.h"
#include "handlers/TextHandlers.h"
#include "jobs/JobSession.h"

namespace quorrin {

namespace {

// Writes a string-list file whose text is already joined, CR LF after every line.
void SaveTextFile(const std::string& path, const std::string& text) {
  FileStream file(path, FileStream::Mode::Create);
  file.Write(text);
  file.Close();
}

}  // namespace

void SplitText(JobSession& session, const std::string& source_path) {
  const StringList dumps = LoadStringList(source_path);
  StringPool pool;
  // The index file's text, built as it goes: a million blocks make a million lines.
  std::string index;
  TTextObject& text_object = session.TextObject;

  for (const std::string& dump_path : dumps) {
    text_object.FileName = dump_path;
    text_object.New(omRead);
    const int count = text_object.Count > 0 ? text_object.Count : 0;
    index += dump_path;
    index += "\r\n";
    index += std::to_string(count);
    index += "\r\n";

    session.Status.SetCurrentMessage("Splitting " + FileNamePart(dump_path) + "...");
    session.Status.SetProgress(0);
    session.Status.PumpMessages();
    for (int block = 0; block < count; ++block) {
      index += StringNumberText(pool.Add(text_object.Read()));
      index += "\r\n";
      session.OnFileProgress(static_cast<int>(static_cast<std::int64_t>(block) * 100 / count));
    }
  }

  const std::string base = JoinPath(session.TargetDir, FileNamePart(source_path));
  const std::string index_path = WithFileExtension(base, ".idb");
  const std::string pool_path = WithFileExtension(base, ".txt");
  std::string pool_text;
  for (const std::string& text : pool.Texts()) {
    pool_text += EscapePoolText(text);
    pool_text += "\r\n";
  }
  SaveTextFile(pool_path, pool_text);
  SaveTextFile(index_path, index);
  session.ResultLog.push_back(index_path);
  session.ResultLog.push_back(pool_path);
}

}  // namespace quorrin
