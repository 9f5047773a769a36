# Run by the target uninstall: removes each file that INSTALLED (written
# by the last install) names, and each folder named keluma that this
# leaves empty. Folders shared with others, such as those of the icon
# theme, stay; the player's folder holds no installed file and is never
# touched.
if(NOT EXISTS "${INSTALLED}")
  message(FATAL_ERROR "No ${INSTALLED}: nothing was installed from this build")
endif()
file(STRINGS "${INSTALLED}" installed)
foreach(file IN LISTS installed)
  if(NOT IS_SYMLINK "${file}" AND NOT EXISTS "${file}")
    continue()
  endif()
  message(STATUS "Removing ${file}")
  file(REMOVE "${file}")
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  if(name STREQUAL "keluma")
    # rmdir removes only a folder that is empty.
    execute_process(COMMAND rmdir "${folder}" RESULT_VARIABLE kept ERROR_QUIET)
    if(kept EQUAL 0)
      message(STATUS "Removing ${folder}")
    endif()
  endif()
endforeach()
file(REMOVE "${INSTALLED}")
