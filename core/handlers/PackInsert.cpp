#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/PathText.h"
#include "handlers/FormatHandlers.h"
#include "handlers/PackFormat.h"
#include "jobs/JobSession.h"

namespace quorrin {

namespace {

constexpr char kPadByte = 0x70;  // 'p', over the rest of a data area behind a shorter file
constexpr const char* kNoFileLine = "NULL";

enum class LineTarget { None, File, Directory };

LineTarget WhatLineNames(const std::string& line) {
  // "NULL" stands for an entry without data, even if a file of that name lies around.
  if (line.empty() || line == kNoFileLine) return LineTarget::None;
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::path(line), error);
  if (error || !std::filesystem::exists(status)) return LineTarget::None;
  return std::filesystem::is_directory(status) ? LineTarget::Directory : LineTarget::File;
}

void WriteU32(FileStream& stream, std::int64_t position, std::uint32_t value) {
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  stream.Seek(position);
  stream.Write(bytes, 4);
}

void WritePadding(FileStream& pack, std::int64_t count) {
  constexpr std::int64_t kPiece = 1 << 20;
  std::vector<char> pad(static_cast<std::size_t>(std::min(count, kPiece)), kPadByte);
  while (count > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min(count, kPiece));
    pack.Write(pad.data(), piece);
    count -= static_cast<std::int64_t>(piece);
  }
}

// Puts one edited file into its entry's data area; returns the entry's new DataSize.
std::uint32_t PutFileBack(JobSession& session, FileStream& pack, std::uint32_t directory_size,
                          const PackEntry& entry, const std::string& line) {
  FileStream edited(line, FileStream::Mode::Read);
  const std::int64_t size = edited.Size();
  const std::int64_t room = entry.data_size;
  // Writing into an area that overlaps the directory would corrupt the pack for good.
  if (room > 0 && entry.data_offset < directory_size) {
    session.Status.AddResult(line +
                             " not inserted: its entry's data area overlaps the pack's "
                             "directory.");
    return entry.data_size;
  }
  if (size > room) {
    session.Status.AddResult(line + " greater by " + std::to_string(size - room) + " bytes.");
    return entry.data_size;
  }
  pack.Seek(entry.data_offset);
  CopyBytes(edited, pack, size);
  if (room > size) WritePadding(pack, room - size);
  return static_cast<std::uint32_t>(size);
}

}  // namespace

int InsertPack(JobSession& session, const std::string& message_path, int log_index) {
  // The run's stream must be gone before the pack is opened for our own writing.
  session.TargetStream.Close();
  const std::string& path = session.InsertTarget;
  FileStream pack(path, FileStream::Mode::ReadWrite);
  PackDirectory directory(pack, path);

  // Everything that could end the call half-way through the pack is checked first: the whole
  // directory, and a log line for every entry record.
  const std::int64_t records = directory.Validate(false);
  const std::int64_t log_size = static_cast<std::int64_t>(session.InsertLog.size());
  if (log_index < 0 || log_index + records > log_size)
    throw Error(ListIndexOutOfBounds(std::max<std::int64_t>(log_index, log_size)));

  session.Status.SetCurrentMessage("Processing " + FileNamePart(message_path) + "...");
  session.Status.SetProgress(0);
  session.Status.PumpMessages();

  std::int64_t k = log_index;
  directory.Walk(
      false,
      [&](const PackEntry& entry) {
        const std::string& line = LineAt(session.InsertLog, k++);
        switch (WhatLineNames(line)) {
          case LineTarget::None:
            return;
          case LineTarget::Directory:
            session.Status.AddResult(line + " is a directory, not a file; entry left unchanged.");
            return;
          case LineTarget::File:
            break;
        }
        const std::uint32_t new_size = PutFileBack(session, pack, directory.Size(), entry, line);
        if (new_size != entry.data_size) WriteU32(pack, entry.data_field_position + 4, new_size);
      },
      [&](std::int64_t position) {
        session.OnFileProgress(DirectoryPercent(position, directory.Size()));
      });
  pack.Close();
  return static_cast<int>(k);
}

}  // namespace quorrin
