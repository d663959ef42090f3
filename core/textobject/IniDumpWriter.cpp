#include "textobject/IniDumpWriter.h"

#include <utility>

#include "textobject/IniBlock.h"

namespace quorrin {

IniDumpWriter::IniDumpWriter(std::string path) : path_(std::move(path)) {
  buffer_.reserve(kBufferSize);
}

IniDumpWriter::~IniDumpWriter() {
  try {
    Flush();
  } catch (...) {
    // Already failing, or the caller did not ask for the outcome.
  }
}

void IniDumpWriter::Write(std::string_view text) {
  if (count_ == 0) file_ = FileStream(path_, FileStream::Mode::Create);
  AppendIniBlock(buffer_, static_cast<std::uint32_t>(count_), text);
  ++count_;
  if (buffer_.size() >= kBufferSize) Flush();
}

void IniDumpWriter::Flush() {
  if (!file_.IsOpen() || buffer_.empty()) return;
  // Bytes that failed to go out are not tried again.
  try {
    file_.Write(buffer_);
  } catch (...) {
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

void IniDumpWriter::Finish() {
  Flush();
  file_.Close();
}

}  // namespace quorrin
