# Keys, passwords and service addresses are settings, never literals in source code. Each is a
# cache variable with its default value; the build writes them into every bundle's Settings.plist,
# where the code reads them at run time.
set(TAPESTRA_ASSET_KEY "Qx7mR2pL" CACHE STRING "Key of the scrambled image assets (8 characters)")
set(TAPESTRA_PACKAGE_PASSWORD "Tp4sWn9Kd2Lq" CACHE STRING "Password of the wallpaper packages (12 characters)")
set(TAPESTRA_CIPHER_KEY "tapestra3desdefaultkey24" CACHE STRING "Default key of the string cipher")
set(TAPESTRA_ANALYTICS_KEY "7Q2M9K4X1B8N5R3T6W0Z" CACHE STRING "Application key of the analytics client")
set(TAPESTRA_CATALOGUE_URL "http://127.0.0.1:8765" CACHE STRING "Base address of the catalogue service")
set(TAPESTRA_HTTP_TIMEOUT "30" CACHE STRING "Seconds without data after which an HTTP transfer fails")
set(TAPESTRA_SUPPORT_MAIL "support@tapestra.invalid" CACHE STRING "Mailbox of the feedback mail")
set(TAPESTRA_LINK_SHORT_HOST "t.co" CACHE STRING "Link-shortening host whose links the guide's label colours")
set(TAPESTRA_LINK_SOCIAL_HOST "twitter.com" CACHE STRING "Social network host whose links the guide's label colours")

# The Settings.plist written into every bundle.
set(TAPESTRA_SETTINGS_PLIST ${CMAKE_BINARY_DIR}/Settings.plist)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Settings.plist.in ${TAPESTRA_SETTINGS_PLIST} @ONLY)
