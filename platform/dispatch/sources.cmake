# Sources of this platform module (paths relative to this folder).
list(APPEND PLATFORM_SOURCES
  ${PLATFORM_MODULE_DIR}/Apply.cpp
  ${PLATFORM_MODULE_DIR}/Clock.cpp
  ${PLATFORM_MODULE_DIR}/GlobalQueue.cpp
  ${PLATFORM_MODULE_DIR}/MainLoop.cpp
  ${PLATFORM_MODULE_DIR}/MainQueue.cpp
  ${PLATFORM_MODULE_DIR}/ManualClock.cpp
  ${PLATFORM_MODULE_DIR}/OperationQueue.cpp
  ${PLATFORM_MODULE_DIR}/Queue.cpp
  ${PLATFORM_MODULE_DIR}/RunLoop.cpp
  ${PLATFORM_MODULE_DIR}/SerialQueue.cpp
  ${PLATFORM_MODULE_DIR}/StoppableWork.cpp
  ${PLATFORM_MODULE_DIR}/ThreadContext.cpp
  ${PLATFORM_MODULE_DIR}/ThreadPool.cpp
  ${PLATFORM_MODULE_DIR}/Timer.cpp)
