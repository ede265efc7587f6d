#pragma once
// File access for QuaZip's minizip API over plain paths. QuaZip's default I/O table reads a
// QIODevice; the engine keeps Qt out, so its archives are opened through this stdio table instead:
//   zlib_filefunc64_def functions;
//   ziptools::fillPathFileFunctions(functions);
//   unzFile archive = unzOpen2_64(const_cast<char*>(path.c_str()), &functions);

#include <quazip/ioapi.h>

namespace ziptools {

// Fills the table; the `file` argument of unzOpen2_64 / zipOpen2_64 is then a C string path.
void fillPathFileFunctions(zlib_filefunc64_def& functions);

}  // namespace ziptools
