# Sources of this engine module.
list(APPEND ENGINE_SOURCES ${ENGINE_MODULE_DIR}/MFLoggerImpl.cpp)
list(APPEND ENGINE_SOURCES ${ENGINE_MODULE_DIR}/MFLog.cpp)
