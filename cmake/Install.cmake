# Installation as a desktop program and the Debian package built from it.
#   cmake --install build [--prefix /usr/local]     # bin/tenavex, share/tenavex, menu entry, icon,
#                                                   # desktop metadata, copyright file, manual
#   cd build && cpack -G DEB                        # tenavex_<version>_<arch>.deb
# The help document's own rule lives beside the program (src/app); the program finds it in
# ../share/tenavex relative to its bin folder, so the install tree is relocatable.
include(GNUInstallDirs)

# The installed program needs no run path: Qt comes from the system's library folders, and
# the build tree's run path must not reach the installed file.
set_target_properties(tenavex PROPERTIES INSTALL_RPATH "")

install(TARGETS tenavex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tenavex.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The type of a lesson file, so that a file manager opens lessons with the program.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.tenavex.Tenavex.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tenavex.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/tenavex-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tenavex.png)
endforeach()
# The desktop metadata (AppStream) names the program's version and its release date.
configure_file(${PROJECT_SOURCE_DIR}/packaging/org.tenavex.Tenavex.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/org.tenavex.Tenavex.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/org.tenavex.Tenavex.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The manual page of the command line, with the program's version and release date.
configure_file(${PROJECT_SOURCE_DIR}/packaging/tenavex.1 ${PROJECT_BINARY_DIR}/packaging/tenavex.1
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/tenavex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence, GPL-3.0-or-later: Debian's machine-readable copyright file, which names the
# licence text every Debian system holds (COPYING of the source is the same text).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tenavex)

# The Debian package: the shared-library dependencies come from dpkg-shlibdeps; the Qt
# platform plugins (the program cannot open a window without them), the fonts the plot uses
# and CUPS's library (opened on the first print, so dpkg-shlibdeps does not see it) are named
# here. A Debian package's control file has no licence field: its licence is
# the copyright file above, in /usr/share/doc/tenavex. The installers that show a licence
# (and RPM's licence field) get the GPL from here.
set(CPACK_PACKAGE_NAME tenavex)
set(CPACK_PACKAGE_VENDOR "Tenavex developers")
set(CPACK_PACKAGE_CONTACT "Tenavex developers <tenavex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Teaching simulator of atracurium pharmacokinetics")
set(CPACK_PACKAGE_DESCRIPTION
    "Tenavex simulates the pharmacokinetics of the neuromuscular blocking drug atracurium in a 70 kg adult over a two-hour operation and plots plasma, deep-compartment and effect-site concentrations with the train-of-four response. It is an aid to teaching trainee anaesthetists; it does not connect to or control any injection or infusion device.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tenavex)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_RPM_PACKAGE_LICENSE GPL-3.0-or-later)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, libcups2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-gtk-platformtheme")
include(CPack)
