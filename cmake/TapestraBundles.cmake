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

# Wallpaper plug-ins: each is a bundle as it lies on the device in /System/Library/ProceduralWallpaper/,
# and a package that unpacks into that folder.
#
#   tapestra_wallpaper_plugin(<Name> PRINCIPAL_CLASS <class> SOURCES <files...>
#                             [LIBRARIES <targets...>] [IDENTIFIER <bundle identifier>] [NO_THUMBNAILS]
#                             [THUMBNAIL_TIME_ZONE <TZ value>])
#
# builds the library target plugin_<Name> and assembles ${TAPESTRA_BUNDLES_DIR}/<Name>.bundle/:
#   <Name>              the plug-in library (a module: the home screen loads it with dlopen and finds
#                       its principal class through the entry point SBFProceduralWallpaperPrincipalClass;
#                       only that symbol is exported; it finds the platform library in the device's
#                       frameworks folder, $ORIGIN/../../Frameworks)
#   Info.plist          CFBundleExecutable <Name>, NSPrincipalClass <class>, CFBundleIdentifier
#                       (default com.qlx.wallpaper.<Name>)
#   Settings.plist      the build's settings
#   resources           the generated files of ${TAPESTRA_RESOURCES_DIR}/<Name>/ and the chime
#                       hourlychimebeg.m4a
#   thumbnails          drawn from the wallpaper itself by wallpaper-thumbnails (unless NO_THUMBNAILS:
#                       a plug-in that cannot run at build time brings its own in its resources); the
#                       frames start at 12:00 UTC, shown in THUMBNAIL_TIME_ZONE when given (a clock's
#                       pictures then show the same time on every build machine)
# then packs it into ${TAPESTRA_PACKAGES_DIR}/<Name>.zip (entries "<Name>.bundle/...", encrypted with
# the PackagePassword setting). The target <Name>Bundle stands for bundle and package.
#
# The wallpaper's pictures in the catalogue, Tapestra.app's Creative list picture and detail
# thumbnails, are frames of its presets too: the target <Name>CataloguePictures draws them from the
# assembled bundle with catalogue-pictures (in the same time zone as the thumbnails; the camera
# wallpaper sees the camera pictures of ${TAPESTRA_RESOURCES_DIR}/camera) into
# ${TAPESTRA_RESOURCES_DIR}/app, before TapestraAppResources copies that folder into the app (and
# before the guide's pictures, which show them: tapestra_guide_pictures below).
set(TAPESTRA_BUNDLES_DIR ${CMAKE_BINARY_DIR}/bundles)
set(TAPESTRA_PACKAGES_DIR ${CMAKE_BINARY_DIR}/packages)
set(TAPESTRA_PLUGIN_INFO_PLIST_IN ${CMAKE_CURRENT_LIST_DIR}/PluginInfo.plist.in)
set(TAPESTRA_PLUGIN_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/PluginExports.map)

function(tapestra_wallpaper_plugin name)
  cmake_parse_arguments(P "NO_THUMBNAILS" "PRINCIPAL_CLASS;IDENTIFIER;THUMBNAIL_TIME_ZONE" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT P_IDENTIFIER)
    set(P_IDENTIFIER com.qlx.wallpaper.${name})
  endif()
  set(bundle ${TAPESTRA_BUNDLES_DIR}/${name}.bundle)
  set(package ${TAPESTRA_PACKAGES_DIR}/${name}.zip)

  add_library(plugin_${name} MODULE ${P_SOURCES})
  set_target_properties(plugin_${name} PROPERTIES OUTPUT_NAME ${name} PREFIX "" SUFFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${bundle})
  tapestra_device_runpath(plugin_${name} /System/Library/ProceduralWallpaper/${name}.bundle)
  target_link_libraries(plugin_${name} PRIVATE ${P_LIBRARIES})
  # Only the entry point is exported: everything else stays inside the library, so two plug-ins in
  # one host never meet.
  target_link_options(plugin_${name} PRIVATE -Wl,--version-script=${TAPESTRA_PLUGIN_EXPORTS} -Wl,--no-undefined)
  set_property(TARGET plugin_${name} APPEND PROPERTY LINK_DEPENDS ${TAPESTRA_PLUGIN_EXPORTS})

  set(PLUGIN_NAME ${name})
  set(PLUGIN_PRINCIPAL_CLASS ${P_PRINCIPAL_CLASS})
  set(PLUGIN_IDENTIFIER ${P_IDENTIFIER})
  set(PLUGIN_VERSION ${PROJECT_VERSION})
  set(info ${CMAKE_CURRENT_BINARY_DIR}/${name}.Info.plist)
  configure_file(${TAPESTRA_PLUGIN_INFO_PLIST_IN} ${info} @ONLY)

  set(commands
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${info} ${bundle}/Info.plist
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAPESTRA_SETTINGS_PLIST} ${bundle}/Settings.plist
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAPESTRA_RESOURCES_DIR}/sounds/hourlychimebeg.m4a ${bundle}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAPESTRA_RESOURCES_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TAPESTRA_RESOURCES_DIR}/${name} ${bundle})
  set(tools pack-bundle)
  set(zone)
  if(P_THUMBNAIL_TIME_ZONE)
    set(zone TZ=${P_THUMBNAIL_TIME_ZONE})
  endif()
  if(NOT P_NO_THUMBNAILS)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${zone}
                         $<TARGET_FILE:wallpaper-thumbnails> ${bundle})
    list(APPEND tools wallpaper-thumbnails)
  endif()
  list(APPEND commands COMMAND $<TARGET_FILE:pack-bundle> ${TAPESTRA_SETTINGS_PLIST} ${bundle} ${package})

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.bundle.stamp)
  add_custom_command(OUTPUT ${stamp}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS plugin_${name} ${tools} ${info} ${TAPESTRA_SETTINGS_PLIST} ${TAPESTRA_RESOURCES_STAMP}
    COMMENT "Assembling ${name}.bundle and packing ${name}.zip"
    VERBATIM)
  add_custom_target(${name}Bundle ALL DEPENDS ${stamp})
  add_dependencies(${name}Bundle resources)
  set_target_properties(${name}Bundle PROPERTIES TAPESTRA_THUMBNAIL_TIME_ZONE "${P_THUMBNAIL_TIME_ZONE}")

  set(catalogue_stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.catalogue.stamp)
  add_custom_command(OUTPUT ${catalogue_stamp}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${zone}
            $<TARGET_FILE:catalogue-pictures> --cameras ${TAPESTRA_RESOURCES_DIR}/camera ${bundle}
            ${TAPESTRA_RESOURCES_DIR}/app
    COMMAND ${CMAKE_COMMAND} -E touch ${catalogue_stamp}
    DEPENDS plugin_${name} catalogue-pictures ${TAPESTRA_RESOURCES_STAMP}
    COMMENT "Drawing the catalogue's pictures of ${name}"
    VERBATIM)
  add_custom_target(${name}CataloguePictures ALL DEPENDS ${catalogue_stamp})
  add_dependencies(${name}CataloguePictures ${name}Bundle)
  add_dependencies(TapestraAppResources ${name}CataloguePictures)
  set_property(GLOBAL APPEND PROPERTY TAPESTRA_CATALOGUE_TARGETS ${name}CataloguePictures)
  set_property(GLOBAL APPEND PROPERTY TAPESTRA_CATALOGUE_STAMPS ${catalogue_stamp})
endfunction()

# The guide's pictures (Tapestra.app's guide_*.png) show the catalogue's pictures in their mock
# screens. tapestra_guide_pictures(), called in the same folder as the plug-ins once all of them
# are declared, adds the target GuidePictures: asset-generator --catalogue draws them from the
# catalogue's pictures in ${TAPESTRA_RESOURCES_DIR}/app into that folder once every plug-in's
# <Name>CataloguePictures is done, again whenever one of those, the generator or the settings
# change, and before TapestraAppResources copies the folder into the app.
function(tapestra_guide_pictures)
  get_property(targets GLOBAL PROPERTY TAPESTRA_CATALOGUE_TARGETS)
  get_property(stamps GLOBAL PROPERTY TAPESTRA_CATALOGUE_STAMPS)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/guide-pictures.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND asset-generator --output ${TAPESTRA_RESOURCES_DIR} --settings ${TAPESTRA_SETTINGS_PLIST}
            --catalogue ${TAPESTRA_RESOURCES_DIR}/app
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS asset-generator ${TAPESTRA_SETTINGS_PLIST} ${stamps}
    COMMENT "Drawing the guide's pictures from the catalogue's"
    VERBATIM)
  add_custom_target(GuidePictures ALL DEPENDS ${stamp})
  add_dependencies(GuidePictures ${targets})
  add_dependencies(TapestraAppResources GuidePictures)
endfunction()
