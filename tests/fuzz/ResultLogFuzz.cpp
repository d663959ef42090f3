// Result logs and project lists: the input is loaded as a result log and as a project list,
// then replayed as a result log by the insertion run. Every "/" of the input is read as "_", so
// the names it holds are names in the run folder (the current directory), which holds a small
// pack, a script and a text split with their extracted files for the log to name.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/Errors.h"
#include "common/StringList.h"
#include "fuzz/FuzzSupport.h"
#include "handlers/FormatRegistry.h"
#include "jobs/InsertionRun.h"
#include "jobs/ProjectList.h"
#include "session/JobSession.h"
#include "support/TestSupport.h"
#include "textobject/IniBlock.h"

using namespace quorrin;

namespace {

std::string U32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int b = 0; b < 4; ++b) bytes[b] = static_cast<char>((value >> (8 * b)) & 0xFF);
  return bytes;
}

// The game's files and the files an extraction made of them, all in the run folder.
void WriteGameFiles() {
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();
  std::string directory = U32(0x47525031) + U32(3) + "inf" + U32(2);
  directory += U32(5) + "a.tga" + U32(0) + U32(8) + U32(6) + "b.wave" + U32(0) + U32(0);
  const auto directory_size = static_cast<std::uint32_t>(directory.size() + 4);
  directory.replace(directory.find("a.tga") + 5, 4, U32(directory_size));
  fuzz::WriteBytes(sandbox / "data.wga", U32(directory_size) + directory + "AAAAAAAA");
  fuzz::WriteBytes(sandbox / "edit.tga", "BBBB");
  fuzz::WriteBytes(sandbox / "talk.txt", "#\"hello\" #\"world\"\r\n");
  std::string dump;
  AppendIniBlock(dump, 0, "HELLO");
  AppendIniBlock(dump, 1, "WORLD");
  fuzz::WriteBytes(sandbox / "talk.dump", dump);
  fuzz::WriteBytes(sandbox / "a.txt", dump);
  fuzz::WriteBytes(sandbox / "lang.rsc", "a.txt\r\n");
  fuzz::WriteBytes(sandbox / "lang.idb", "a.txt\r\n2\r\n00000001\r\n00000000\r\n");
  fuzz::WriteBytes(sandbox / "lang.pool", "x\r\ny\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::kMaxInputSize) return 0;
  std::string bytes = fuzz::Bytes(data, size);
  std::replace(bytes.begin(), bytes.end(), '/', '_');
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();
  sandbox.Clear();
  WriteGameFiles();
  const std::string log = sandbox / "result.log";
  const std::string list = sandbox / "project.lst";
  fuzz::WriteBytes(log, bytes);
  fuzz::WriteBytes(list, bytes);

  const StringList lines = SplitStringListText(bytes);
  try {
    FUZZ_CHECK(LoadResultLog(log) == lines, "a result log loads other lines");
  } catch (const Error&) {
  }
  // A list that reads as a result log is refused as a project list; that is all it may raise.
  StringList logs;
  try {
    logs = LoadProjectList(list);
  } catch (const Error&) {
  }
  const auto listed = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find_first_not_of(" \t") != std::string::npos;
  });
  FUZZ_CHECK(static_cast<std::ptrdiff_t>(logs.size()) <= listed,
             "a project list names more logs than it has lines");
  for (const std::string& named : logs) FUZZ_CHECK(!named.empty(), "a project list names ''");

  test::FakeStatus status;
  JobSession session(status);
  session.Inputs.TargetDir = sandbox.Run();
  try {
    RunInsertion(session, log);
  } catch (const Error&) {
  }
  FUZZ_CHECK(!session.TargetStream.IsOpen(), "the insertion run left its stream open");
  return 0;
}
