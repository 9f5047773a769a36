# Run by CPack on the files it is about to package, to lay them out as
# Debian keeps games: the launcher moves from /usr/bin to /usr/games (it
# finds the program and the sprite files the same way from either), the
# desktop entry starts it there, the changelog of the Debian revision goes
# beside the upstream one, and the program loses the compiler's notes, as
# Debian strips it.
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
  set(desktop ${usr}/share/applications/keluma.desktop)
  file(READ ${desktop} entry)
  string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=/usr/games/keluma" entry "${entry}")
  file(WRITE ${desktop} "${entry}")
  file(COPY ${CPACK_KELUMA_DEBIAN_CHANGELOG} DESTINATION ${usr}/share/doc/keluma)
  execute_process(
    COMMAND strip --remove-section=.comment --remove-section=.note ${usr}/libexec/keluma/keluma
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
