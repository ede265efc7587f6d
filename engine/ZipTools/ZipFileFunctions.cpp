#include "engine/ZipTools/ZipFileFunctions.h"

#include <cstdio>

namespace ziptools {
namespace {

voidpf openFile(voidpf, voidpf file, int mode) {
  if (file == nullptr) return nullptr;
  const char* how = nullptr;
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
    how = "rbe";
  else if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
    how = "r+be";
  else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
    how = "wbe";
  if (how == nullptr) return nullptr;
  return std::fopen(static_cast<const char*>(file), how);
}

uLong readFile(voidpf, voidpf stream, void* buffer, uLong size) {
  return static_cast<uLong>(std::fread(buffer, 1, size, static_cast<FILE*>(stream)));
}

uLong writeFile(voidpf, voidpf stream, const void* buffer, uLong size) {
  return static_cast<uLong>(std::fwrite(buffer, 1, size, static_cast<FILE*>(stream)));
}

ZPOS64_T tellFile(voidpf, voidpf stream) {
  const off_t position = ftello(static_cast<FILE*>(stream));
  return position < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(position);
}

int seekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  int whence = SEEK_SET;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR: whence = SEEK_CUR; break;
    case ZLIB_FILEFUNC_SEEK_END: whence = SEEK_END; break;
    case ZLIB_FILEFUNC_SEEK_SET: whence = SEEK_SET; break;
    default: return -1;
  }
  return fseeko(static_cast<FILE*>(stream), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

int closeFile(voidpf, voidpf stream) { return std::fclose(static_cast<FILE*>(stream)); }

// Used by minizip only when its auto-close flag is cleared, which the engine never does.
int keepFileOpen(voidpf, voidpf) { return 0; }

int fileError(voidpf, voidpf stream) { return std::ferror(static_cast<FILE*>(stream)); }

}  // namespace

void fillPathFileFunctions(zlib_filefunc64_def& functions) {
  functions.zopen64_file = openFile;
  functions.zread_file = readFile;
  functions.zwrite_file = writeFile;
  functions.ztell64_file = tellFile;
  functions.zseek64_file = seekFile;
  functions.zclose_file = closeFile;
  functions.zerror_file = fileError;
  functions.opaque = nullptr;
  functions.zfakeclose_file = keepFileOpen;
}

}  // namespace ziptools
