# Sources of this platform module (paths relative to this folder).
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/SoundFile.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/SoundOutput.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/SystemSound.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/AudioSession.cpp)
