# Install layout: the binary, the assets under share/quorvelle, the manual page, the Debian
# documents, and what desktops look for.
#
# A game's program goes to games/ (/usr/games in the .deb, which Debian's PATH includes);
# -DQUORVELLE_INSTALL_BINDIR=bin puts it with ordinary programs where PATH lacks games/. The
# program finds its assets from either, as ../share/quorvelle/assets beside its folder.
include(GNUInstallDirs)
set(QUORVELLE_INSTALL_BINDIR games CACHE STRING "Where the game's program is installed, under the prefix")
set(QUORVELLE_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvelle)

install(TARGETS quorvelle RUNTIME DESTINATION ${QUORVELLE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvelle/assets
        PATTERN "tools" EXCLUDE PATTERN "*.py" EXCLUDE PATTERN "*.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.quorvelle.Quorvelle.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.quorvelle.Quorvelle.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorvelle.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME io.github.quorvelle.Quorvelle.svg)

# The manual page is written from the built program's --help at every build that changes the
# program, so the page and the options cannot drift apart.
find_program(QUORVELLE_HELP2MAN help2man)
set(QUORVELLE_MANPAGE ${CMAKE_BINARY_DIR}/packaging/quorvelle.6.gz)
if(QUORVELLE_HELP2MAN)
  add_custom_command(
    OUTPUT ${QUORVELLE_MANPAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/manpage.sh $<TARGET_FILE:quorvelle> ${PROJECT_VERSION}
            ${CMAKE_SOURCE_DIR}/packaging/quorvelle.h2m ${CMAKE_SOURCE_DIR}/packaging/changelog
            ${QUORVELLE_MANPAGE}
    DEPENDS quorvelle ${CMAKE_SOURCE_DIR}/packaging/manpage.sh ${CMAKE_SOURCE_DIR}/packaging/quorvelle.h2m
            ${CMAKE_SOURCE_DIR}/packaging/changelog
    COMMENT "Writing the manual page quorvelle(6) from --help"
    VERBATIM)
  add_custom_target(quorvelle_manpage ALL DEPENDS ${QUORVELLE_MANPAGE})
  install(FILES ${QUORVELLE_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man not found: no manual page is built or installed (scripts/deps.sh installs it)")
endif()

# Debian wants the copyright and the changelog beside every package, the changelog compressed
# without a time stamp so that builds are reproducible.
set(QUORVELLE_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${QUORVELLE_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/packaging/changelog ${QUORVELLE_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(quorvelle_changelog ALL DEPENDS ${QUORVELLE_CHANGELOG})
install(FILES ${QUORVELLE_CHANGELOG} ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${QUORVELLE_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvelle developers <dev@quorvelle.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Side-scrolling arcade game about a very hungry maggot")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
A maggot stays at the left of the screen while the world scrolls in from the
right: hold to rise, let go to sink. Eat soldiers, meat and coins to outrun
the health drain; dodge bullets, rockets, tanks, wires and spike balls; pick
one of three mutation cards at every level-up.

Between runs, spend gold on fifteen upgrades, 75 hats and reward boxes. Plays
with a mouse, touch, keyboard or gamepad; every text is in English, Korean,
Romanian and Chinese.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/quorvelle/quorvelle")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The texts need these fonts: Latin with Romanian and Hangul, and Simplified Chinese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-cjk")
# The .deb gets a stripped program; its debug symbols go to a quorvelle-dbgsym .ddeb beside it,
# found by build id. (CPACK_STRIP_FILES would strip them before they could be kept.)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# Debug sections compressed at link time, as Debian's own debug packages have them: a third of
# the size, and packing them no longer dominates the time cpack takes. gdb reads them as they are.
# (Not under the sanitizers, whose symbolizer must read the program's lines unaided.)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT QUORVELLE_SANITIZE)
  target_link_options(quorvelle PRIVATE -Wl,--compress-debug-sections=zlib)
endif()
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/dbgsym.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)

# The package as Debian's own checks see it. The sanitizer tree's program is not one to ship.
if(NOT QUORVELLE_SANITIZE)
  add_test(NAME packaging_deb_lintian COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check_deb.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(packaging_deb_lintian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
