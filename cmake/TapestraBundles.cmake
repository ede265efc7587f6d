# Assembles bundles as they lie on the device: a folder holding Info.plist, Settings.plist, the
# bundle's executables and its resources, flat as on the phone.
#
#   tapestra_bundle(<name> DIR <folder> INFO_PLIST <file>
#                   [FILES <target-or-file>:<name-in-bundle> ...])
#
# creates the custom target <name> that (re)assembles the folder after its inputs are built. A FILES
# entry names a target (its output file is copied) or a file, and the name it takes in the bundle.
function(tapestra_bundle name)
  cmake_parse_arguments(B "" "DIR;INFO_PLIST" "FILES" ${ARGN})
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
    else()
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${B_DIR}/${target_name})
      list(APPEND deps ${source})
    endif()
  endforeach()
  add_custom_target(${name} ALL ${commands} DEPENDS ${deps} VERBATIM)
endfunction()
