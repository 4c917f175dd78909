# Windows programs: each one self-contained .exe (the C and C++ runtimes are
# linked in by the toolchain file), stripped, with a version resource that
# Explorer shows under Properties > Details and a manifest (UTF-8 as the ANSI
# code page, long paths; cmake/program.manifest.in).
#   kyv_windows_program(<target> "<file description>")
# The target kyv_windows_programs builds every program so named
# (scripts/build-windows).
enable_language(RC)
set(KYV_PRODUCT_NAME "KYV Miner")
add_custom_target(kyv_windows_programs)

function(kyv_windows_program target description)
  set(KYV_RC_NAME ${target})
  set(KYV_RC_DESCRIPTION ${description})
  set(KYV_RC_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(KYV_RC_MANIFEST ${CMAKE_BINARY_DIR}/version-resources/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.manifest.in ${KYV_RC_MANIFEST} @ONLY)
  set(rc ${CMAKE_BINARY_DIR}/version-resources/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${KYV_RC_MANIFEST})
  target_sources(${target} PRIVATE ${rc})
  target_link_options(${target} PRIVATE -s)
  add_dependencies(kyv_windows_programs ${target})
endfunction()
