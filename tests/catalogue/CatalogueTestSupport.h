#pragma once
// Games extracted by the real processing run, catalogues edited as a translator's tool would,
// and the check of a catalogue by GNU gettext's msgfmt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/PoCatalogue.h"

#include "jobs/ProcessingRun.h"
#include "session/JobKinds.h"
#include "session/JobSession.h"
#include "support/TestSupport.h"

namespace quorrin::test {

// Runs the job items of one kind (or logs) into target; returns its result log's path.
inline std::string RunJob(TJobKind kind, const std::vector<std::string>& items,
                          const std::string& target) {
  FakeStatus status;
  JobSession session(status);
  session.Inputs.TargetDir = target;
  session.Inputs.JobKind = kind;
  session.Inputs.JobList = items;
  ProcessRun(session);
  EXPECT_EQ(session.Outcome.Tally.left_out, 0)
      << (status.results.empty() ? "" : status.results.front());
  return target + "/result.log";
}

// Gives the untranslated message of a context a translation, written as PO escapes it.
inline void SetMsgstr(std::string& po, const std::string& context, const std::string& escaped) {
  const std::size_t at = po.find("msgctxt \"" + context + "\"\n");
  ASSERT_NE(at, std::string::npos) << context << " not in\n" << po;
  const std::string empty = "\nmsgstr \"\"\n";
  const std::size_t str = po.find(empty, at);
  ASSERT_NE(str, std::string::npos) << po;
  po.replace(str, empty.size(), "\nmsgstr \"" + escaped + "\"\n");
}

// A message as a PO tool tells it apart from the others, with its translation.
using MessageText = std::tuple<std::string, std::string, std::string>;  // context, id, str

// Every message of a catalogue file, with its translation ("fuzzy:" before one marked fuzzy).
inline std::vector<MessageText> MessagesOf(const std::string& po_path) {
  std::vector<MessageText> messages;
  for (const PoMessage& m : ReadPoCatalogue(po_path).messages) {
    if (m.obsolete) continue;
    messages.emplace_back(m.context.value_or("(none)"), m.id, (m.fuzzy ? "fuzzy:" : "") + m.str);
  }
  return messages;
}

// Translates the messages of the catalogue file as a PO editor would: found by context and
// msgid, every other line of the file kept.
inline void TranslateMessages(const std::string& po_path,
                              const std::vector<MessageText>& translations) {
  PoCatalogue catalogue = ReadPoCatalogue(po_path);
  for (const auto& [context, id, str] : translations) {
    bool found = false;
    for (PoMessage& m : catalogue.messages) {
      if (m.context != context || m.id != id) continue;
      m.str = str;
      found = true;
    }
    ASSERT_TRUE(found) << context << " / " << id << " not in " << po_path;
  }
  WritePoCatalogue(po_path, catalogue);
}

// Whether msgfmt and msgmerge are there to check and merge catalogues with.
inline bool HaveMsgfmt() {
  return std::system("msgfmt --version >/dev/null 2>&1") == 0;
}
inline bool HaveMsgmerge() {
  return std::system("msgmerge --version >/dev/null 2>&1") == 0;
}

// msgfmt -c's verdict and what it said.
inline int MsgfmtCheck(const std::string& po_path, std::string* said = nullptr) {
  const std::string log = po_path + ".msgfmt";
  const int status =
      std::system(("msgfmt -c -o /dev/null '" + po_path + "' >'" + log + "' 2>&1").c_str());
  if (said) *said = ReadFile(log);
  return status;
}

}  // namespace quorrin::test
