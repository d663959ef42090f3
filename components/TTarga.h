#pragma once
// Holds one picture and reads and writes it as an uncompressed true-colour TGA file.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QImage>

#include "TgaFile.h"

namespace quorrin {

class TTarga {
 public:
  static constexpr std::size_t kHeaderSize = tga::kHeaderSize;
  static constexpr std::size_t kFooterSize = tga::kFooterSize;
  // Largest pixel memory an image may take; a larger size is refused with an error.
  static constexpr std::uint64_t kMaxImageBytes = tga::kMaxImageBytes;

  TTarga();

  // When true, a change of ColorDepth carries the picture over into the new image.
  bool ResetImage = false;

  std::uint16_t Width() const;
  std::uint16_t Height() const;
  void SetWidth(std::uint16_t value);
  void SetHeight(std::uint16_t value);
  std::uint16_t GetDepth() const;
  void SetDepth(std::uint16_t value);
  std::uint16_t ColorDepth() const { return GetDepth(); }
  bool BottomUp() const { return bottom_up_; }

  // Replaces the image by a blank (black) one of the header's size and depth.
  void Reset();
  // First byte of a row (0 = top), or nullptr without an image or for a row outside it.
  std::uint8_t* GetScanLine(int row);
  void ReverseColors();
  void LoadFromFile(const std::string& path);
  // The same from bytes already read (a pack entry); what names them in errors.
  void LoadFromMemory(std::string_view bytes, const std::string& what);
  void SaveToFile(const std::string& path);

  const std::array<std::uint8_t, kHeaderSize>& Header() const { return header_; }
  const std::array<std::uint8_t, kFooterSize>& Footer() const { return footer_; }
  // The ID field that follows the header in the file; written back on save.
  const std::string& ImageId() const { return image_id_; }
  const QImage* Image() const { return image_ ? &*image_ : nullptr; }

  static bool IsSupportedDepth(int depth);
  static int BytesPerPixel(int depth) { return tga::BytesPerPixel(depth); }

 private:
  void Load(const std::function<std::size_t(void*, std::size_t)>& read, const std::string& what);
  void SetHeaderWord(std::size_t offset, std::uint16_t value);
  void SetSize(std::uint16_t width, std::uint16_t height);

  std::array<std::uint8_t, kHeaderSize> header_{};
  std::array<std::uint8_t, kFooterSize> footer_{};
  std::string image_id_;
  bool bottom_up_ = false;
  std::optional<QImage> image_;
};

}  // namespace quorrin
