# The glue between the simulated phone and the Linux machine it runs on: the desktop window, the
# headless screen, the window system's event loop, input in screen points and the script driver.
# Nothing of the phone's code calls into it but Application::main, which chooses the desktop window
# or the headless screen. Namespace ui::host. Sources relative to this folder.
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/HeadlessScreen.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/EventLoop.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/ScreenInput.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/DesktopWindow.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/ScriptDriver.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/WindowFit.cpp)
