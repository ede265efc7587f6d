#pragma once
// The logging functions of the plug-ins, over the shared file logger (MFLoggerImpl). Exported with
// C linkage. Formats are printf formats (the platform's object conversion has no counterpart here).
// The first call of any of them creates the shared logger, which writes the launch banner.
//
// In the application's copy of the engine MFDebug does nothing and creates no logger.

#include <stdint.h>

#define MF_LOG_EXPORT __attribute__((visibility("default")))
#define MF_LOG_FORMAT __attribute__((format(printf, 1, 2)))

#ifdef __cplusplus
extern "C" {
#endif

// Stores a level from 0 to 6 as it is and any other value (negative ones included) as 7.
MF_LOG_EXPORT void MFLogSetLevel(int64_t level);
MF_LOG_EXPORT void MFLogSetMaxFileSize(int64_t size);

MF_LOG_EXPORT void MFEmergency(const char* format, ...) MF_LOG_FORMAT;  // level 0
MF_LOG_EXPORT void MFAlert(const char* format, ...) MF_LOG_FORMAT;      // level 1
MF_LOG_EXPORT void MFCritical(const char* format, ...) MF_LOG_FORMAT;   // level 2
MF_LOG_EXPORT void MFError(const char* format, ...) MF_LOG_FORMAT;      // level 3
MF_LOG_EXPORT void MFWarning(const char* format, ...) MF_LOG_FORMAT;    // level 4
MF_LOG_EXPORT void MFNotice(const char* format, ...) MF_LOG_FORMAT;     // level 5
MF_LOG_EXPORT void MFInfo(const char* format, ...) MF_LOG_FORMAT;       // level 6
MF_LOG_EXPORT void MFDebug(const char* format, ...) MF_LOG_FORMAT;      // level 7

// The Logs folder of the shared logger; the text lives as long as the process.
MF_LOG_EXPORT const char* MFLogFileDirectory(void);

#ifdef __cplusplus
}
#endif
