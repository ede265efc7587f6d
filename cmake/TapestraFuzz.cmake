# The fuzzing build (TAPESTRA_FUZZ, what `make fuzz` configures in a build folder of its own): the
# whole tree is compiled by clang with AddressSanitizer and UndefinedBehaviorSanitizer, and with
# libFuzzer's coverage instrumentation (-fsanitize=fuzzer-no-link), so that the harnesses of fuzz/
# see and check our code in the platform library and the engine. Qt and the other Debian libraries
# stay as they are. Any sanitizer report ends the run (nothing recovers).
#
# Optimised as OSS-Fuzz builds its targets (-O1), with assertions kept.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "TAPESTRA_FUZZ needs clang (CC=clang-16 CXX=clang++-16); this is ${CMAKE_CXX_COMPILER_ID}")
endif()

foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O1 -g" CACHE STRING "Flags of the fuzzing build" FORCE)
endforeach()

set(TAPESTRA_SANITIZERS address,undefined)
add_compile_options(-fsanitize=${TAPESTRA_SANITIZERS} -fsanitize=fuzzer-no-link -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=${TAPESTRA_SANITIZERS})
