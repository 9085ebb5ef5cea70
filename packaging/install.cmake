# Install layout: the binary, the assets under share/quorvelle, and what desktops look for.
include(GNUInstallDirs)
install(TARGETS quorvelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvelle/assets
        PATTERN "tools" EXCLUDE PATTERN "*.py" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.quorvelle.Quorvelle.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.quorvelle.Quorvelle.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorvelle.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME io.github.quorvelle.Quorvelle.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvelle developers <dev@quorvelle.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Side-scrolling arcade game about a very hungry maggot")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The texts need these fonts: Latin with Romanian and Hangul, and Simplified Chinese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-cjk")
include(CPack)
