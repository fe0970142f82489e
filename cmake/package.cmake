# The Debian package: cpack -G DEB in the build folder makes lcfilter_<version>_amd64.deb of
# what "cmake --install" puts under /usr, with the dependencies read from the binary.
set(LCF_MAINTAINER "Solvarin <lcfilter@solvarin.invalid>"
    CACHE STRING "Maintainer of the Debian package, \"Name <address>\"")

# Debian wants a copyright file and a compressed changelog beside every package's files.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_BINARY_DIR}/package/changelog
          ${CMAKE_BINARY_DIR}/package/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
  VERBATIM)
add_custom_target(lcf_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION ${doc_dir})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PROJECT_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR Solvarin)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LCF_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[designer of passive LC ladder filters
Computes the inductors and capacitors of low-pass, high-pass, band-pass and
band-stop LC ladder filters with a Butterworth, Chebyshev, Bessel or elliptic
response from the order, cut-off or band, ripple, stop-band loss, source and
load resistance and the parts' Q, rounds them to a standard E6 to E192
series, draws the ladder and plots its attenuation with a frequency cursor.
.
An analysis window shows attenuation, return loss and VSWR, phase and group
delay, and a Monte Carlo tolerance run with its yield and each part's share
in it. Designs are saved as an HTML table, a 1-bit BMP picture or a SPICE
netlist, responses as CSV or Touchstone, and the command line computes them
without a window. The user interface is in Russian.]=])
# What the binary does not name: the window system's plug-in, the font the windows are drawn
# with, Qt's Russian texts for its standard dialogs, and the simulator for the netlists.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ngspice)
include(CPack)
