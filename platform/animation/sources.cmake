# Sources of this platform module (paths relative to this folder).
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/EmitterCell.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/EmitterLayer.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/EmitterSimulation.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/EmitterRasterizer.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/SpritePyramid.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/SpanBlend.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/EmitterShapes.cpp)
