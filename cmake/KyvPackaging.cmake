# The Debian package of the Linux build (cpack -G DEB, run by scripts/release).
#
# Layout: the application and its tools in /usr/lib/kyv-miner; /usr/bin/kyv-miner
# is a launcher that starts the application in ~/kyv-miner (the application
# keeps config.yaml in its working folder); kyv-pool, kyv-mine, kyv-plot and
# kyv-gpuplot are on PATH for command-line use. The desktop entry and the icon
# go where desktops look for them. Library dependencies are read off the
# binaries by dpkg-shlibdeps.
#
# Debian's rules (lintian): the machine-readable copyright file and the
# changelog (changelog.gz: the package is native, made by upstream) in
# /usr/share/doc/kyv-miner, with LICENSE and the third-party
# notices beside them; a manual page for each program on PATH, made by
# help2man from its --help at build time (target kyv_manpages, which
# scripts/release builds); the maintainer is $KYV_MAINTAINER at configure
# time, or the project's own address.
include(GNUInstallDirs)

set(KYV_MAINTAINER "$ENV{KYV_MAINTAINER}")
if(KYV_MAINTAINER STREQUAL "")
  set(KYV_MAINTAINER "KYV Miner developers <kyv-miner@users.noreply.github.com>")
endif()
if(NOT KYV_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "KYV_MAINTAINER \"${KYV_MAINTAINER}\" is not of the form \"Name <address>\"")
endif()

find_program(KYV_HELP2MAN help2man)
find_program(KYV_GZIP gzip)
if(NOT KYV_HELP2MAN OR NOT KYV_GZIP)
  message(FATAL_ERROR "help2man or gzip not found: install the Debian packages help2man gzip "
                      "(scripts/setup installs every package the build needs)")
endif()

set(_kyv_doc ${CMAKE_BINARY_DIR}/package-doc)
file(MAKE_DIRECTORY ${_kyv_doc}/man)
# The changelog: one entry for this version, dated at configure time.
string(TIMESTAMP _kyv_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${_kyv_doc}/changelog
  "kyv-miner (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- ${KYV_MAINTAINER}  ${_kyv_date}\n")
execute_process(COMMAND ${KYV_GZIP} -9nf ${_kyv_doc}/changelog RESULT_VARIABLE _kyv_gzip)
if(NOT _kyv_gzip EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${_kyv_doc}/changelog")
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/copyright.in ${_kyv_doc}/copyright @ONLY)
install(FILES ${_kyv_doc}/copyright ${_kyv_doc}/changelog.gz ${CMAKE_SOURCE_DIR}/LICENSE
              ${CMAKE_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt
        DESTINATION share/doc/kyv-miner COMPONENT kyv)

# Manual pages from each program's --help: the launcher for the application
# (under its installed name, which help2man takes for the page's), the built
# programs for the others.
configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/kyv-miner.sh ${_kyv_doc}/bin/kyv-miner COPYONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(_kyv_manpages)
foreach(_kyv_entry
    "kyv-miner|${_kyv_doc}/bin/kyv-miner|desktop Proof-of-Capacity miner"
    "kyv-mine|$<TARGET_FILE:kyv-mine>|Proof-of-Capacity miner for a pool or a wallet"
    "kyv-plot|$<TARGET_FILE:kyv-plot>|write and check Proof-of-Capacity plot files"
    "kyv-gpuplot|$<TARGET_FILE:kyv-gpuplot>|write Proof-of-Capacity plot files with OpenCL"
    "kyv-pool|$<TARGET_FILE:kyv-pool>|local test pool for Proof-of-Capacity miners")
  string(REPLACE "|" ";" _kyv_fields "${_kyv_entry}")
  list(GET _kyv_fields 0 _kyv_name)
  list(GET _kyv_fields 1 _kyv_program)
  list(GET _kyv_fields 2 _kyv_what)
  set(_kyv_page ${_kyv_doc}/man/${_kyv_name}.1)
  add_custom_command(OUTPUT ${_kyv_page}.gz
    COMMAND ${KYV_HELP2MAN} --no-info --no-discard-stderr --version-string=${PROJECT_VERSION}
            --name=${_kyv_what} --output=${_kyv_page} ${_kyv_program}
    COMMAND ${KYV_GZIP} -9nf ${_kyv_page}
    DEPENDS ${_kyv_program}
    COMMENT "Manual page of ${_kyv_name}"
    VERBATIM)
  list(APPEND _kyv_manpages ${_kyv_page}.gz)
endforeach()
add_custom_target(kyv_manpages DEPENDS ${_kyv_manpages})
install(FILES ${_kyv_manpages} DESTINATION share/man/man1 COMPONENT kyv)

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
# Lines of at most 80 columns; cpack indents each by one blank.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "KYV Miner keeps a list of plot folders and a pool URL, runs a miner in the"
  "background and shows what it reports; a second window fills a folder with a"
  "plot file. It carries its own miner, CPU plotter and OpenCL GPU plotter, and"
  "a local test pool for trying it out.")
set(CPACK_PACKAGE_CONTACT "${KYV_MAINTAINER}")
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
