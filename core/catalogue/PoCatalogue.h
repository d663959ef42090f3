#pragma once
// PO catalogues, read and written through GNU gettext's own library, so that whatever a PO
// editor accepts reads here as it reads there.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorrin {

// A "#:" reference; a line of kNoLine is written as the file name alone.
inline constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);
struct PoReference {
  std::string file;
  std::size_t line = kNoLine;
  bool operator==(const PoReference&) const = default;
};

// One message, its texts in the catalogue's charset (UTF-8 for ours).
struct PoMessage {
  std::optional<std::string> context;
  std::string id;
  std::string str;
  std::optional<std::string> id_plural;
  std::vector<std::string> str_plural;
  std::string extracted_comment;
  std::vector<PoReference> references;
  bool fuzzy = false;
  bool obsolete = false;
};

struct PoCatalogue {
  std::optional<std::string> header;  // the header entry's msgstr
  std::vector<PoMessage> messages;    // every other message, in file order
  bool header_fuzzy = false;          // as a template's header is
};

// Raises "Cannot open file PATH" and, for a file the library finds damaged,
// "Damaged catalogue: PATH, line N: what the library says".
PoCatalogue ReadPoCatalogue(const std::string& path);
// Writes the catalogue whole in place of path (written beside, then renamed); raises
// "Cannot create file PATH" or "Stream write error: PATH". Every text must be UTF-8 without
// zero bytes ("Text not valid in UTF-8: ..." otherwise, nothing written).
void WritePoCatalogue(const std::string& path, const PoCatalogue& catalogue);
// The value of a header field, as the library reads it.
std::optional<std::string> PoHeaderField(const std::string& header, const std::string& field);

}  // namespace quorrin
