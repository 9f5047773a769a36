# The Debian package, made from the installed files by `cpack -G DEB` in the
# build: keluma_VERSION-REVISION_ARCH.deb, installing under /usr as Debian
# keeps games (debian_layout.cmake), its dependencies found by
# dpkg-shlibdeps, the program stripped. Its file times are those of
# SOURCE_DATE_EPOCH, else of the release, so that two builds of the same
# sources make the same package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keluma)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "das KELUMA-Team")
set(CPACK_PACKAGE_CONTACT "das KELUMA-Team <maintainers@users.noreply.c-seed-341d95f3.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maze game: a pug collects flowers and fruit, away from devils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KELUMA re-creates a German maze game of the EGA/DOS era, with its screens,
texts, timings and PC loudspeaker sound: a pug in lawn mazes collects five
flowers and fruit on each of nine levels, away from two jumping devils and,
from level 5, fires, while its power bar runs down.
.
It is played with the keyboard or a gamepad, keeps a highscore list, and
records and replays games as input scripts, also headless.")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)
set(CPACK_KELUMA_DEBIAN_CHANGELOG ${KELUMA_DEBIAN_CHANGELOG})
set(CPACK_KELUMA_SOURCE_DATE_EPOCH ${KELUMA_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_time.cmake)
include(CPack)
