# The stand-ins for the application's third-party UI libraries, built on the UIKit stand-ins of
# platform/ui: the progress HUD, error banners, pull-to-refresh and load-more, the shimmering label,
# the lazily paging scroll view, the analytics client. Namespace ui, as the application names them
# beside UIKit's classes. Sources relative to this folder.
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/ProgressHUD.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/ErrorBanner.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/ShimmeringLabel.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/LazyPagingScrollView.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/Analytics.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/ScrollExtensionView.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/PullToRefreshView.cpp)
list(APPEND PLATFORM_SOURCES ${PLATFORM_MODULE_DIR}/InfiniteScrollingView.cpp)
