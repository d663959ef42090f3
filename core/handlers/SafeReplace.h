#pragma once
// Replacing a file's contents so that a failure at any point leaves the old file as it was.
#include <string>
#include <string_view>

namespace quorrin {

// Writes bytes to a new file beside path, gives it path's permissions and then renames it over
// path. A symbolic link keeps pointing at its file: the file it names is replaced. Raises Error
// ("Cannot create file %s" naming path, "Stream write error") and removes the new file on
// failure.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace quorrin
