# Sources of this platform module (paths relative to this folder).
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/MotionManager.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/Accelerometer.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/SensorSource.cpp)
