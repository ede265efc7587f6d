# Faces the system asks for by name, made at build time from free faces of Debian's font packages
# by renaming them with fontTools (assets/fonts/make-font.py, run by Debian's own python3, which
# carries fontTools; a python3 found earlier on the PATH may not):
#
#   make_font_face(<output.ttf> SOURCE <face.ttf> FAMILY <family> STYLE <style>
#                      POSTSCRIPT <name> [FULL <full name>] [LINE <ascender> <descender>])
#
# adds the custom command that makes <output.ttf>; a target of the same folder that lists the file
# makes it. scripts/install-deps installs python3-fonttools and the source packages.

find_program(FONT_FACE_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(FONT_FACE_PYTHON NAMES python3)
execute_process(COMMAND ${FONT_FACE_PYTHON} -c "import fontTools"
  RESULT_VARIABLE font_tools_missing OUTPUT_QUIET ERROR_QUIET)
if(font_tools_missing)
  message(FATAL_ERROR "The system's faces need python3 with fontTools (scripts/install-deps installs python3-fonttools)")
endif()
set(FONT_FACE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../assets/fonts/make-font.py)

function(make_font_face output)
  cmake_parse_arguments(F "" "SOURCE;FAMILY;STYLE;POSTSCRIPT;FULL" "LINE" ${ARGN})
  if(NOT EXISTS ${F_SOURCE})
    message(FATAL_ERROR "${F_POSTSCRIPT} is made from ${F_SOURCE}, which is missing "
      "(scripts/install-deps installs the font packages)")
  endif()
  set(options)
  if(F_FULL)
    list(APPEND options --full ${F_FULL})
  endif()
  if(F_LINE)
    list(APPEND options --line ${F_LINE})
  endif()
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${FONT_FACE_PYTHON} ${FONT_FACE_SCRIPT} ${F_SOURCE} ${output} ${F_FAMILY} ${F_STYLE}
            ${F_POSTSCRIPT} ${options}
    DEPENDS ${FONT_FACE_SCRIPT} ${F_SOURCE}
    COMMENT "Making the face ${F_POSTSCRIPT}"
    VERBATIM)
endfunction()
