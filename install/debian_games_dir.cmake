# Run by CPack on the files it is about to package: Debian keeps the
# commands of games in /usr/games, so the launcher moves there from
# /usr/bin. It finds the program and the sprite files the same way from
# either.
file(GLOB_RECURSE launchers "${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin/keluma"
     "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/keluma")
foreach(launcher IN LISTS launchers)
  get_filename_component(usr ${launcher} DIRECTORY)
  get_filename_component(usr ${usr} DIRECTORY)
  file(MAKE_DIRECTORY ${usr}/games)
  file(RENAME ${launcher} ${usr}/games/keluma)
  file(GLOB others ${usr}/bin/*)
  if(NOT others)
    file(REMOVE_RECURSE ${usr}/bin)
  endif()
endforeach()
