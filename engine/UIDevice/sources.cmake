# Sources of this engine module.
list(APPEND ENGINE_SOURCES ${ENGINE_MODULE_DIR}/Hardware.cpp)
