#pragma once
// Byte strings of the engine and the texts of Qt's controls. Paths and captions pass through
// the platform's 8-bit encoding, as file names do.
#include <string>

#include <QString>

namespace quorrin::app {

inline std::string ToBytes(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QString FromBytes(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace quorrin::app
