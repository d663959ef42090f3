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
  // Each row runs from right to left in the file; in the image it runs from left to right.
  bool RightToLeft() const { return right_to_left_; }
  // How 16-bit pixels are read and written; 5-5-5 with an attribute bit unless set. Changing
  // it reads the pixel bytes of the image anew, unchanged.
  tga::Layout16 Layout16() const { return layout16_; }
  void SetLayout16(tga::Layout16 layout);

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
  // What followed the pixel rows in the file (a new image: the footer), written back on save.
  const std::string& Tail() const { return tail_; }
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
  std::string tail_;
  std::uint64_t tail_start_ = 0;  // where the tail began in the file loaded
  std::string image_id_;
  bool bottom_up_ = false;
  bool right_to_left_ = false;
  tga::Layout16 layout16_ = tga::Layout16::kA1R5G5B5;
  std::optional<QImage> image_;
};

}  // namespace quorrin
