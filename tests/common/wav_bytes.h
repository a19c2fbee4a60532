// WAV files made byte by byte in tests: chunks with any size field, and plain PCM files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kumo/platform/little_endian.h"
#include "kumo/platform/wave_format.h"

namespace kumo {

// A RIFF chunk whose size field says `claimed`, and a WAV file of chunks.
inline std::vector<uint8_t> Chunk(const std::string& id, const std::vector<uint8_t>& body,
                                  uint32_t claimed) {
  std::vector<uint8_t> chunk(id.begin(), id.end());
  chunk.resize(8);
  platform::PutLe32(chunk.data() + 4, claimed);
  chunk.insert(chunk.end(), body.begin(), body.end());
  if (body.size() % 2 == 1) chunk.push_back(0);  // the pad byte
  return chunk;
}
inline std::vector<uint8_t> Chunk(const std::string& id, const std::vector<uint8_t>& body) {
  return Chunk(id, body, static_cast<uint32_t>(body.size()));
}

inline std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
  platform::PutLe32(file.data() + 4, static_cast<uint32_t>(file.size() - 8));
  return file;
}

// A PCM WAV file of the format and data.
inline std::vector<uint8_t> PcmWav(const platform::WaveFormat& format,
                                   const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk(platform::kWaveFormatSize);
  platform::WriteWaveFormat(format, chunk.data());
  return Riff({Chunk("fmt ", chunk), Chunk("data", data)});
}

}  // namespace kumo
