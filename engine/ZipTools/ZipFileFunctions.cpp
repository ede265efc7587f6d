/*
 * Builds two minizip I/O tables: one opens archives by path through stdio FILE streams for reading
 * or writing, the other reads an already open descriptor through a heap-allocated DescriptorStream
 * that holds its own position and last errno. minizip calls open first, then read, seek, tell and
 * error on the handle that open returned, and close last, which frees that handle. Neither table
 * uses the opaque pointer, so the callbacks share no state between archives.
 */
#include "engine/ZipTools/ZipFileFunctions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace ziptools {
namespace {

// Read mode maps to "rb", existing files to "r+b" and creation to "wb", with glibc's "e" for
// close-on-exec; any other mode, or a null path, returns null, which minizip takes as a failed
// open.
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

// fread's count is returned as it is, so a short count covers both the end of the file and an
// error; fileError tells the two apart.
uLong readFile(voidpf, voidpf stream, void* buffer, uLong size) {
  return static_cast<uLong>(std::fread(buffer, 1, size, static_cast<FILE*>(stream)));
}

uLong writeFile(voidpf, voidpf stream, const void* buffer, uLong size) {
  return static_cast<uLong>(std::fwrite(buffer, 1, size, static_cast<FILE*>(stream)));
}

// A failed ftello (-1) becomes the all-ones ZPOS64_T rather than a huge valid offset.
ZPOS64_T tellFile(voidpf, voidpf stream) {
  const off_t position = ftello(static_cast<FILE*>(stream));
  return position < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(position);
}

// An unknown origin fails with -1 before fseeko is called; fseeko's success is reported as 0.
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

// An archive read through a descriptor that its opener owns.
struct DescriptorStream {
  int descriptor;
  // This archive's own offset into the descriptor; pread never moves the descriptor's offset, so
  // several archives on one descriptor do not disturb each other.
  ZPOS64_T position = 0;
  // The errno of the last failed pread or fstat; 0 until one fails.
  int error = 0;
};

DescriptorStream* streamOf(voidpf stream) { return static_cast<DescriptorStream*>(stream); }

voidpf openDescriptor(voidpf, voidpf file, int mode) {
  if (file == nullptr || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  // The int is copied, so the caller's variable only has to live through the open call;
  // closeDescriptorStream frees this object.
  return new DescriptorStream{*static_cast<const int*>(file)};
}

uLong readDescriptor(voidpf, voidpf stream, void* buffer, uLong size) {
  DescriptorStream& s = *streamOf(stream);
  uLong done = 0;
  // Keeps reading until size bytes are in: for a size of 100 where pread gives 60 and then 0 (end
  // of file), 60 is returned and the position moves by 60. EINTR is retried; any other error is
  // stored and ends the loop.
  while (done < size) {
    const ssize_t count =
        ::pread(s.descriptor, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(s.position + done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) s.error = errno;
    if (count <= 0) break;
    done += static_cast<uLong>(count);
  }
  s.position += done;
  return done;
}

// Returns 0 for every write, so any write minizip tries through this table fails.
uLong writeNothing(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T tellDescriptor(voidpf, voidpf stream) { return streamOf(stream)->position; }

int seekDescriptor(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  DescriptorStream& s = *streamOf(stream);
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: s.position = offset; return 0;
    case ZLIB_FILEFUNC_SEEK_CUR: s.position += offset; return 0;
    // Offsets from the end use the current file size: a 1000-byte file with offset 0 puts the
    // position at 1000. No bound is checked; reads past the end just return 0.
    case ZLIB_FILEFUNC_SEEK_END: {
      struct stat status {};
      if (::fstat(s.descriptor, &status) != 0) return s.error = errno, -1;
      s.position = static_cast<ZPOS64_T>(status.st_size) + offset;
      return 0;
    }
    default: return -1;
  }
}

// Only the stream object is freed; the descriptor stays open for its owner.
int closeDescriptorStream(voidpf, voidpf stream) {
  delete streamOf(stream);
  return 0;
}

int descriptorError(voidpf, voidpf stream) { return streamOf(stream)->error; }

}  // namespace

void fillPathFileFunctions(zlib_filefunc64_def& functions) {
  functions.zopen64_file = openFile;
  functions.zread_file = readFile;
  functions.zwrite_file = writeFile;
  functions.ztell64_file = tellFile;
  functions.zseek64_file = seekFile;
  functions.zclose_file = closeFile;
  functions.zerror_file = fileError;
  // Neither table reads the opaque value, so it is left null.
  functions.opaque = nullptr;
  functions.zfakeclose_file = keepFileOpen;
}

void fillDescriptorFileFunctions(zlib_filefunc64_def& functions) {
  functions.zopen64_file = openDescriptor;
  functions.zread_file = readDescriptor;
  functions.zwrite_file = writeNothing;
  functions.ztell64_file = tellDescriptor;
  functions.zseek64_file = seekDescriptor;
  functions.zclose_file = closeDescriptorStream;
  functions.zerror_file = descriptorError;
  functions.opaque = nullptr;
  functions.zfakeclose_file = keepFileOpen;
}

}  // namespace ziptools
