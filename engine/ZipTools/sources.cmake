# Sources of this engine module.
list(APPEND ENGINE_SOURCES ${ENGINE_MODULE_DIR}/EZZipTools.cpp)
list(APPEND ENGINE_SOURCES ${ENGINE_MODULE_DIR}/ZipFileFunctions.cpp)
list(APPEND ENGINE_SOURCES ${ENGINE_MODULE_DIR}/ZipOutputFolder.cpp)
list(APPEND ENGINE_SOURCES ${ENGINE_MODULE_DIR}/ZipExtraction.cpp)
