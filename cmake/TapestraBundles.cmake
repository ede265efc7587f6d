# Assembles bundles as they lie on the device: a folder holding Info.plist, Settings.plist, the
# bundle's executables and its resources, flat as on the phone.
#
#   tapestra_bundle(<name> DIR <folder> INFO_PLIST <file> [DEVICE_DIR <device folder>]
#                   [FILES <target-or-file>:<name-in-bundle> ...])
#
# creates the custom target <name> that (re)assembles the folder after its inputs are built. A FILES
# entry names a target (its output file is copied) or a file, and the name it takes in the bundle.
# DEVICE_DIR is where the bundle lies in a device root ("/Applications/Tapestra.app",
# "/System/Library/ProceduralWallpaper/Halvenor.bundle"): the targets among FILES then find the
# platform library from there (tapestra_device_runpath).

# The device's frameworks folder, in the build tree as in a device root: the build tree holds the
# device's system files at their device places (System/Library/Frameworks,
# System/Library/CoreServices, usr/bin), so that the programs run from the build tree as they run
# from a device root.
set(TAPESTRA_FRAMEWORKS_DIR ${CMAKE_BINARY_DIR}/System/Library/Frameworks)

# tapestra_device_runpath(<target> <device folder>): the target's file lies in <device folder> of
# a device root (an absolute device path) and finds the platform library in the root's
# "/System/Library/Frameworks/" relative to its own place ($ORIGIN), and nowhere else. So a device
# root runs wherever it is copied and after the build tree is gone, and a process loads exactly
# one copy of the platform library (a plug-in's reference is met by the copy its host loaded).
function(tapestra_device_runpath target device_dir)
  file(RELATIVE_PATH to_frameworks "${device_dir}" "/System/Library/Frameworks")
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/${to_frameworks}")
endfunction()

function(tapestra_bundle name)
  cmake_parse_arguments(B "" "DIR;INFO_PLIST;DEVICE_DIR" "FILES" ${ARGN})
  set(commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${B_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${B_INFO_PLIST} ${B_DIR}/Info.plist
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAPESTRA_SETTINGS_PLIST} ${B_DIR}/Settings.plist)
  set(deps ${B_INFO_PLIST} ${TAPESTRA_SETTINGS_PLIST})
  foreach(entry IN LISTS B_FILES)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 source)
    list(GET parts 1 target_name)
    if(TARGET ${source})
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
           $<TARGET_FILE:${source}> ${B_DIR}/${target_name})
      list(APPEND deps ${source})
      if(B_DEVICE_DIR)
        tapestra_device_runpath(${source} ${B_DEVICE_DIR})
      endif()
    else()
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${B_DIR}/${target_name})
      list(APPEND deps ${source})
    endif()
  endforeach()
  add_custom_target(${name} ALL ${commands} DEPENDS ${deps} VERBATIM)
endfunction()
