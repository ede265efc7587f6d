#pragma once
// File access for QuaZip's minizip API over plain paths and open descriptors. QuaZip's default
// I/O table reads a QIODevice; the engine keeps Qt out, so its archives are opened through these
// tables instead:
//   zlib_filefunc64_def functions;
//   ziptools::fillPathFileFunctions(functions);
//   unzFile archive = unzOpen2_64(const_cast<char*>(path.c_str()), &functions);
// or, reading an archive that is open already (every reader of it then sees the same bytes,
// whatever is put at its path meanwhile):
//   ziptools::fillDescriptorFileFunctions(functions);
//   unzFile archive = unzOpen2_64(&descriptor, &functions);

#include <quazip/ioapi.h>

namespace ziptools {

// Fills the table; the `file` argument of unzOpen2_64 / zipOpen2_64 is then a C string path.
void fillPathFileFunctions(zlib_filefunc64_def& functions);
// Fills the table for reading only; the `file` argument of unzOpen2_64 is then a pointer to an
// int, a descriptor open for reading. Each archive opened on it keeps a position of its own
// (reads are pread), and closing the archive leaves the descriptor open.
void fillDescriptorFileFunctions(zlib_filefunc64_def& functions);

}  // namespace ziptools
