# Sources of this platform module (paths relative to this folder).
list(APPEND PLATFORM_SOURCES
  ${PLATFORM_MODULE_DIR}/CaptureDevice.cpp
  ${PLATFORM_MODULE_DIR}/CaptureMetadataOutput.cpp
  ${PLATFORM_MODULE_DIR}/CaptureSession.cpp
  ${PLATFORM_MODULE_DIR}/CaptureVideoPreviewLayer.cpp
  ${PLATFORM_MODULE_DIR}/CodeReader.cpp
  ${PLATFORM_MODULE_DIR}/FrameSource.cpp
  ${PLATFORM_MODULE_DIR}/HostCamera.cpp)
