// A file read whole into memory through the file layer.
#include "kumo/sound/sound_decoder.h"
#include "kumo/support/file_access.h"
#include "kumo/support/log.h"
#include "kumo/support/tracked_memory.h"

namespace kumo {

// Reads a file whole into a tracked block the caller must free. Returns 0 on success, else -1 from
// the log call. The size is found by seeking to the end, reading the position and seeking back.
int LoadWholeFile(const char* path, uint8_t** dataOut, int* sizeOut) {
  const FileOps& files = Files();
  const int file = files.open(path, 0, 1, 0);
  if (file == 0) return LogWriteFormat("右記のファイルのオープンに失敗しました：%s", path);
  files.seek(file, 0, 2);
  const int size = files.tell(file);
  files.seek(file, 0, 0);
  // A zero size still gets a one-byte block, so a null result means only a failed allocation.
  auto* data = static_cast<uint8_t*>(TrackedAlloc(size > 0 ? size : 1, __FILE__, __LINE__));
  if (size < 0 || data == nullptr) {
    TrackedFree(data);
    files.close(file);
    return LogWriteFormat("右記のファイルのロードに必要なメモリの確保に失敗しました：%s", path);
  }
  // A short or failed read reports only the bytes read, never below 0.
  const int read = size == 0 ? 0 : files.read(data, 1, size, file);
  files.close(file);
  *dataOut = data;
  *sizeOut = read > 0 ? read : 0;
  return 0;
}

}  // namespace kumo
