// Script extraction and reinsertion: the strings of the script go into a dump, the untouched
// dump goes back, and the script must come out byte for byte as it was. A failed run leaves the
// script as it was too.
#include <cstdint>
#include <string>

#include "common/Errors.h"
#include "common/FileStream.h"
#include "fuzz/FuzzSupport.h"
#include "handlers/FormatRegistry.h"
#include "session/JobSession.h"
#include "support/TestSupport.h"

using namespace quorrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::PlaceInput(data, size, "game/talk.txt");
  if (!input) return 0;
  const std::string& bytes = input->bytes;
  const std::string& script = input->path;
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();
  fuzz::WriteBytes(sandbox / "out/.keep", "");

  test::FakeStatus status;
  JobSession session(status);
  session.Inputs.TargetDir = sandbox / "out";
  try {
    ExtractScript(session, script);
  } catch (const Error&) {
    FUZZ_CHECK(fuzz::ReadBytes(script) == bytes, "a failed extraction changed the script");
    return 0;
  }
  FUZZ_CHECK(fuzz::ReadBytes(script) == bytes, "extraction changed the script");
  if (session.Outcome.ResultLog.empty()) return 0;
  const std::string dump = session.Outcome.ResultLog.back();
  FUZZ_CHECK(fuzz::Sandbox::Get().Holds(dump), "the dump landed outside the target: " + dump);

  session.InsertLog = {"#Format: TXT", "#Source: " + script, dump};
  session.InsertTarget = script;
  session.TargetStream = FileStream(script, FileStream::Mode::ReadWrite);
  InsertScript(session, sandbox / "out/talk.txt", 2);
  session.TargetStream = FileStream();
  FUZZ_CHECK(fuzz::ReadBytes(script) == bytes, "an untouched round trip changed the script");
  return 0;
}
