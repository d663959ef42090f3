#include "catalogue/PoCatalogue.h"

#include <gettext-po.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <type_traits>

#include "catalogue/ScratchDirectory.h"
#include "common/CharText.h"
#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/NativePath.h"
#include "common/ReplacementFile.h"
#include "handlers/CodePage.h"

namespace quorrin {

namespace {

namespace fs = std::filesystem;

// The first problem the library told during one call. The library keeps global state and is
// used from one thread only, as the whole engine is.
struct LibraryProblem {
  bool happened = false;
  std::size_t line = 0;  // 0 when the library names none
  std::string text;
};
LibraryProblem problem;

// Thrown out of the handler for a fatal error, which must not return to the library.
struct FatalProblem {};

void Record(int severity, const char* filename, std::size_t lineno, const char* text) {
  (void)filename;
  if (severity == PO_SEVERITY_WARNING) return;
  if (!problem.happened) {
    problem.happened = true;
    problem.line = lineno == static_cast<std::size_t>(-1) ? 0 : lineno;
    problem.text = text ? text : "";
    while (!problem.text.empty() && problem.text.back() == '\n') problem.text.pop_back();
  }
  if (severity == PO_SEVERITY_FATAL_ERROR) throw FatalProblem{};
}

void OnError(int severity, po_message_t, const char* filename, std::size_t lineno, std::size_t, int,
             const char* text) {
  Record(severity, filename, lineno, text);
}

void OnError2(int severity, po_message_t, const char* filename, std::size_t lineno, std::size_t,
              int, const char* text, po_message_t, const char*, std::size_t, std::size_t, int,
              const char*) {
  Record(severity, filename, lineno, text);
}

const po_xerror_handler kHandler = {OnError, OnError2};

std::string ProblemText() {
  std::string text = problem.line > 0 ? ", line " + std::to_string(problem.line) : std::string();
  return text + ": " + (problem.text.empty() ? std::string("unreadable") : problem.text);
}

struct FileFree {
  void operator()(po_file_t file) const { po_file_free(file); }
};
using FileHandle = std::unique_ptr<std::remove_pointer_t<po_file_t>, FileFree>;
struct IteratorFree {
  void operator()(po_message_iterator_t iterator) const { po_message_iterator_free(iterator); }
};
using IteratorHandle = std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, IteratorFree>;

std::string Text(const char* text) {
  return text ? text : "";
}

PoMessage ReadMessage(po_message_t message) {
  PoMessage read;
  if (const char* context = po_message_msgctxt(message)) read.context = context;
  read.id = Text(po_message_msgid(message));
  read.str = Text(po_message_msgstr(message));
  if (const char* plural = po_message_msgid_plural(message)) {
    read.id_plural = plural;
    for (int i = 0; const char* form = po_message_msgstr_plural(message, i); ++i)
      read.str_plural.emplace_back(form);
  }
  // The library hands comment lines back with their line ends.
  read.extracted_comment = Text(po_message_extracted_comments(message));
  if (!read.extracted_comment.empty() && read.extracted_comment.back() == '\n')
    read.extracted_comment.pop_back();
  for (int i = 0; po_filepos_t position = po_message_filepos(message, i); ++i) {
    read.references.push_back({Text(po_filepos_file(position)), po_filepos_start_line(position)});
  }
  read.fuzzy = po_message_is_fuzzy(message) != 0;
  read.obsolete = po_message_is_obsolete(message) != 0;
  return read;
}

po_message_t MakeMessage(const PoMessage& source) {
  po_message_t message = po_message_create();
  if (source.context) po_message_set_msgctxt(message, source.context->c_str());
  po_message_set_msgid(message, source.id.c_str());
  po_message_set_msgstr(message, source.str.c_str());
  if (source.id_plural) {
    po_message_set_msgid_plural(message, source.id_plural->c_str());
    for (std::size_t i = 0; i < source.str_plural.size(); ++i)
      po_message_set_msgstr_plural(message, static_cast<int>(i), source.str_plural[i].c_str());
  }
  if (!source.extracted_comment.empty())
    po_message_set_extracted_comments(message, source.extracted_comment.c_str());
  for (const PoReference& reference : source.references)
    po_message_add_filepos(message, reference.file.c_str(), reference.line);
  po_message_set_fuzzy(message, source.fuzzy ? 1 : 0);
  po_message_set_obsolete(message, source.obsolete ? 1 : 0);
  return message;
}

// The number of the first line of the file that is not UTF-8; 0 when every line is. Where the
// library was built without iconv (as for Windows) it lets such bytes through.
std::size_t FirstLineNotUtf8(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "rb"), &std::fclose);
  if (!file) return 0;
  const CodePage utf8("UTF-8");
  const auto valid = [&](const std::string& line) {
    try {
      utf8.ToUtf8(line, path);
      return true;
    } catch (const Error&) {
      return false;
    }
  };
  std::string line;
  std::size_t number = 1;
  char buffer[1 << 16];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    for (std::size_t i = 0; i < count; ++i) {
      if (buffer[i] != '\n') {
        line.push_back(buffer[i]);
        continue;
      }
      if (!valid(line)) return number;
      line.clear();
      ++number;
    }
  }
  return valid(line) ? 0 : number;
}

// Whether the header's Content-Type names UTF-8 as the charset.
bool DeclaresUtf8(const std::string& header) {
  char* value = po_header_field(header.c_str(), "Content-Type");
  if (value == nullptr) return false;
  const std::string content_type = AsciiLowered(value);
  std::free(value);
  const std::size_t charset = content_type.find("charset=");
  if (charset == std::string::npos) return false;
  std::string name = content_type.substr(charset + 8);
  while (!name.empty() && (name.back() == ' ' || name.back() == ';')) name.pop_back();
  return CanonicalEncodingName(name) == "UTF-8";
}

}  // namespace

PoCatalogue ReadPoCatalogue(const std::string& path) {
  // The library opens the path itself: a FIFO or a device would block or never end.
  std::error_code error;
  if (!fs::is_regular_file(NativePath(path), error))
    ThrowFailure(FileFailure::Open, path,
                 error ? error : make_error_code(FileReason::NotRegularFile));
  std::string library_path = path;
  // The library opens the file by its narrow name: a name it cannot reach so is read from a
  // copy with a plain one.
  std::optional<ScratchDirectory> scratch;
  if (!NarrowNameReaches(path)) {
    scratch.emplace();
    library_path = *scratch / "catalogue.po";
    fs::copy_file(SystemPath(path), SystemPath(library_path), error);
    if (error) ThrowFailure(FileFailure::Open, path, error);
  }
  problem = LibraryProblem{};
  FileHandle file;
  try {
    ClearCError();
    file.reset(po_file_read(library_path.c_str(), &kHandler));
  } catch (const FatalProblem&) {
    throw Error("Damaged catalogue: " + path + ProblemText());
  }
  if (problem.happened) throw Error("Damaged catalogue: " + path + ProblemText());
  if (!file) ThrowFailure(FileFailure::Open, path, LastCError());

  PoCatalogue catalogue;
  const char* const* domains = po_file_domains(file.get());
  for (std::size_t d = 0; domains && domains[d]; ++d) {
    IteratorHandle iterator(po_message_iterator(file.get(), domains[d]));
    while (po_message_t message = po_next_message(iterator.get())) {
      PoMessage read = ReadMessage(message);
      if (!read.context && read.id.empty() && !read.obsolete && !catalogue.header) {
        catalogue.header = read.str;
        catalogue.header_fuzzy = read.fuzzy;
        continue;
      }
      catalogue.messages.push_back(std::move(read));
    }
  }
  // Only a catalogue that says it is UTF-8 is held to it: one of another charset keeps its
  // bytes, so that its reader refuses it for the charset it declares.
  if (DeclaresUtf8(catalogue.header.value_or("")))
    if (const std::size_t line = FirstLineNotUtf8(path))
      throw Error("Damaged catalogue: " + path + ", line " + std::to_string(line) +
                  ": invalid multibyte sequence");
  return catalogue;
}

// The library aborts the whole process on a string that is not UTF-8, and cuts a string at a
// zero byte: both are refused before it sees them.
void CheckWritable(const std::string& path, const PoCatalogue& catalogue) {
  const CodePage utf8("UTF-8");
  const auto check = [&](const std::string& text, const std::string& where) {
    if (text.find('\0') != std::string::npos)
      throw Error(StreamWriteError(path) + ": " + where + " holds a zero byte");
    utf8.ToUtf8(text, where + " of " + path);
  };
  if (catalogue.header) check(*catalogue.header, "the header");
  for (const PoMessage& message : catalogue.messages) {
    const std::string where = "the message " + message.context.value_or(message.id);
    if (message.context) check(*message.context, where);
    check(message.id, where);
    check(message.str, where);
    if (message.id_plural) check(*message.id_plural, where);
    for (const std::string& str : message.str_plural) check(str, where);
    check(message.extracted_comment, where);
    for (const PoReference& reference : message.references) check(reference.file, where);
  }
}

void WritePoCatalogue(const std::string& path, const PoCatalogue& catalogue) {
  CheckWritable(path, catalogue);
  FileHandle file(po_file_create());
  {
    IteratorHandle iterator(po_message_iterator(file.get(), nullptr));
    if (catalogue.header) {
      PoMessage header;
      header.str = *catalogue.header;
      header.fuzzy = catalogue.header_fuzzy;
      po_message_insert(iterator.get(), MakeMessage(header));
    }
    for (const PoMessage& message : catalogue.messages)
      po_message_insert(iterator.get(), MakeMessage(message));
  }
  ScratchDirectory scratch;
  const std::string written = scratch / "catalogue.po";
  problem = LibraryProblem{};
  try {
    po_file_write(file.get(), written.c_str(), &kHandler);
  } catch (const FatalProblem&) {
    throw Error(StreamWriteError(path) + ProblemText());
  }
  if (problem.happened) throw Error(StreamWriteError(path) + ProblemText());
  ReplaceFileContents(path, ReadWholeFile(written));
}

std::optional<std::string> PoHeaderField(const std::string& header, const std::string& field) {
  char* value = po_header_field(header.c_str(), field.c_str());
  if (value == nullptr) return std::nullopt;
  std::string result = value;
  std::free(value);
  return result;
}

}  // namespace quorrin
