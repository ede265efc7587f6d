# Sources of this platform module (paths relative to this folder).
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/Image.cpp)
