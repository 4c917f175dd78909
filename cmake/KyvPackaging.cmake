# The Debian package of the Linux build (cpack -G DEB, run by scripts/release).
#
# Layout: the application and its tools in /usr/lib/kyv-miner; /usr/bin/kyv-miner
# is a launcher that starts the application in ~/kyv-miner (the application
# keeps config.yaml in its working folder); kyv-pool, kyv-mine, kyv-plot and
# kyv-gpuplot are on PATH for command-line use. The desktop entry and the icon
# go where desktops look for them. Library dependencies are read off the
# binaries by dpkg-shlibdeps.
include(GNUInstallDirs)

install(TARGETS kyv-miner RUNTIME DESTINATION lib/kyv-miner COMPONENT kyv)
install(TARGETS kyv-pool kyv-mine kyv-plot kyv-gpuplot RUNTIME DESTINATION bin COMPONENT kyv)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/linux/kyv-miner.sh DESTINATION bin RENAME kyv-miner COMPONENT kyv)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/kyv-miner.desktop
        DESTINATION share/applications COMPONENT kyv)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kyv-miner.svg
        DESTINATION share/icons/hicolor/scalable/apps COMPONENT kyv)

set(CPACK_PACKAGE_NAME kyv-miner)
set(CPACK_PACKAGE_VENDOR "KYV Miner")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop Proof-of-Capacity miner with its plotters and a local test pool")
set(CPACK_PACKAGE_DESCRIPTION "KYV Miner keeps a list of plot folders and a pool URL, runs a miner in the background and shows what it reports; a second window fills a folder with a plot file. It carries its own miner, CPU plotter and OpenCL GPU plotter, and a local test pool for trying it out.")
set(CPACK_PACKAGE_CONTACT "KYV Miner <kyv-miner@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Chinese texts need a CJK font and Qt its platform plugins, which Qt loads at
# run time (so dpkg-shlibdeps cannot see them); the GPU plotter needs an OpenCL
# driver besides the loader it links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pocl-opencl-icd | mesa-opencl-icd")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/dist)
include(CPack)
