# Keys, passwords and service addresses are settings, never literals in source code. Each is a
# cache variable with its default value; the build writes them into every bundle's Settings.plist,
# where the code reads them at run time.
set(TAPESTRA_ASSET_KEY "Qx7mR2pL" CACHE STRING "Key of the scrambled image assets (8 characters)")
set(TAPESTRA_PACKAGE_PASSWORD "Tp4sWn9Kd2Lq" CACHE STRING "Password of the wallpaper packages (12 characters)")
set(TAPESTRA_CIPHER_KEY "tapestra3desdefaultkey24" CACHE STRING "Default key of the string cipher")
set(TAPESTRA_ANALYTICS_KEY "7Q2M9K4X1B8N5R3T6W0Z" CACHE STRING "Application key of the analytics client")
set(TAPESTRA_CATALOGUE_URL "http://127.0.0.1:8765" CACHE STRING "Base address of the catalogue service")
set(TAPESTRA_HTTP_TIMEOUT "30" CACHE STRING "Seconds without data after which an HTTP transfer fails")
set(TAPESTRA_HTTP_DEADLINE "60" CACHE STRING "Seconds after which an HTTP request (a catalogue answer) fails, data or not")
set(TAPESTRA_HTTP_ANSWER_LIMIT "1048576" CACHE STRING "Bytes of an HTTP answer kept in memory (a catalogue answer) at most")
set(TAPESTRA_HTTP_HEADER_LIMIT "65536" CACHE STRING "Bytes of an HTTP answer's headers at most (never more than the answer's own limit)")
set(TAPESTRA_HTTP_DOWNLOAD_LEAST_RATE "1024" CACHE STRING "Bytes a second that a download (a package) receives at least over each rate window")
set(TAPESTRA_HTTP_DOWNLOAD_RATE_WINDOW "60" CACHE STRING "Seconds of a download's rate window")
set(TAPESTRA_HTTP_DOWNLOAD_LIMIT "268435456" CACHE STRING "Bytes of a download (a package) at most")
set(TAPESTRA_PACKAGE_UNPACKED_LIMIT "536870912" CACHE STRING "Bytes that a wallpaper package may unpack to at most")
set(TAPESTRA_PACKAGE_ENTRY_LIMIT "10000" CACHE STRING "Entries that a wallpaper package may hold at most")
set(TAPESTRA_PACKAGE_EXPANSION_LIMIT "100" CACHE STRING "Times its own size that a wallpaper package may unpack to at most")
set(TAPESTRA_SUPPORT_MAIL "support@tapestra.invalid" CACHE STRING "Mailbox of the feedback mail")
set(TAPESTRA_LINK_SHORT_HOST "t.co" CACHE STRING "Link-shortening host whose links the guide's label colours")
set(TAPESTRA_LINK_SOCIAL_HOST "twitter.com" CACHE STRING "Social network host whose links the guide's label colours")
set(TAPESTRA_CATALOGUE_PUBLIC_KEY "" CACHE STRING
  "Ed25519 public key (Base64) that checks the catalogue's package signatures; empty: the build's own key pair")

# The build's own key pair for the catalogue's package signatures: the private half stays in the
# build tree (keys/, readable by the owner alone; never committed, never in a bundle), where the
# local catalogue service signs with it; the public half is the default of the setting above.
set(TAPESTRA_CATALOGUE_SIGNING_KEY ${CMAKE_BINARY_DIR}/keys/catalogue-signing.key)
set(TAPESTRA_CATALOGUE_KEY ${TAPESTRA_CATALOGUE_PUBLIC_KEY})
if(NOT TAPESTRA_CATALOGUE_KEY)
  try_run(keys_run keys_compiled SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tools/catalogue-keys.cpp
    NO_CACHE CXX_STANDARD 20 LINK_LIBRARIES hogweed nettle
    COMPILE_OUTPUT_VARIABLE keys_compile_output RUN_OUTPUT_STDOUT_VARIABLE TAPESTRA_CATALOGUE_KEY
    RUN_OUTPUT_STDERR_VARIABLE keys_error ARGS ${TAPESTRA_CATALOGUE_SIGNING_KEY})
  if(NOT keys_compiled)
    message(FATAL_ERROR "The catalogue key tool does not build (is nettle-dev installed?):\n${keys_compile_output}")
  elseif(NOT keys_run EQUAL 0)
    message(FATAL_ERROR "The catalogue key pair cannot be made: ${keys_error}")
  endif()
endif()

# The Settings.plist written into every bundle.
set(TAPESTRA_SETTINGS_PLIST ${CMAKE_BINARY_DIR}/Settings.plist)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Settings.plist.in ${TAPESTRA_SETTINGS_PLIST} @ONLY)
