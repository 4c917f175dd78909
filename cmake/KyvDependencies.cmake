# Every outside package the build uses, looked up once, here, for the pieces
# that the options select. A package that a selected piece needs and that is
# missing stops the configuration with the Debian package that provides it
# (scripts/setup installs them all); no piece is skipped in silence.
#
# The targets found here are visible to every folder of the project.

# kyv_require(<name> DEBIAN <debian packages...> [FIND <find_package arguments...>])
# find_package(<name> <arguments>) or a configuration error naming the packages.
macro(kyv_require name)
  cmake_parse_arguments(_kyv_req "" "" "DEBIAN;FIND" ${ARGN})
  find_package(${name} ${_kyv_req_FIND} QUIET)
  if(NOT ${name}_FOUND)
    list(JOIN _kyv_req_DEBIAN " " _kyv_req_list)
    message(FATAL_ERROR "${name} not found: install the Debian package(s) ${_kyv_req_list} "
                        "(scripts/setup installs every package the build needs)")
  endif()
endmacro()

# kyv_require_pkg_config(<prefix> <module> DEBIAN <debian packages...>)
# pkg_check_modules for one module, with a global imported target PkgConfig::<prefix>.
macro(kyv_require_pkg_config prefix module)
  cmake_parse_arguments(_kyv_req "" "" "DEBIAN" ${ARGN})
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${prefix}_FOUND)
    list(JOIN _kyv_req_DEBIAN " " _kyv_req_list)
    message(FATAL_ERROR "${module} not found: install the Debian package(s) ${_kyv_req_list} "
                        "(scripts/setup installs every package the build needs)")
  endif()
endmacro()

kyv_require(Threads DEBIAN libc6-dev)

if(KYV_BUILD_TESTS)
  if(CMAKE_CROSSCOMPILING)
    # The host's GoogleTest cannot link into target programs: build the
    # sources that libgtest-dev ships for the target instead (they define the
    # GTest:: targets too).
    if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
      message(FATAL_ERROR "GoogleTest sources not found in /usr/src/googletest: install the Debian packages "
                          "libgtest-dev libgmock-dev (scripts/setup installs every package the build needs)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    kyv_require(GTest DEBIAN libgtest-dev libgmock-dev)
  endif()
endif()

# The miner's engine reads pool answers with nlohmann-json. The target has no
# package of it in the Windows cross build: it is headers only, so the host's
# are used, from a folder that holds them alone so that no other host header
# is seen by the target's compiler.
if(NOT KYV_ONLY_PLATFORM OR KYV_WITH_MINER_ENGINE)
  if(CMAKE_CROSSCOMPILING)
    find_path(KYV_HOST_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
    if(NOT KYV_HOST_NLOHMANN_DIR)
      message(FATAL_ERROR "nlohmann/json.hpp not found: install the Debian package nlohmann-json3-dev "
                          "(scripts/setup installs every package the build needs)")
    endif()
    set(_kyv_json_dir ${CMAKE_BINARY_DIR}/host-json)
    file(MAKE_DIRECTORY ${_kyv_json_dir})
    file(CREATE_LINK ${KYV_HOST_NLOHMANN_DIR}/nlohmann ${_kyv_json_dir}/nlohmann SYMBOLIC)
    add_library(kyv_host_nlohmann_json INTERFACE)
    target_include_directories(kyv_host_nlohmann_json SYSTEM INTERFACE ${_kyv_json_dir})
    add_library(nlohmann_json::nlohmann_json ALIAS kyv_host_nlohmann_json)
  else()
    kyv_require(nlohmann_json DEBIAN nlohmann-json3-dev FIND 3.11)
  endif()
endif()

if(WIN32 AND (NOT KYV_ONLY_PLATFORM OR KYV_WITH_MINER_ENGINE))
  # kyv-gpuplot.exe loads OpenCL.dll at run time, so it needs only the OpenCL
  # headers, the same for every target; a link to their folder alone keeps
  # the rest of the host's /usr/include out of the target's include path.
  find_path(KYV_HOST_OPENCL_DIR CL/cl.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT KYV_HOST_OPENCL_DIR)
    message(FATAL_ERROR "CL/cl.h not found: install the Debian package opencl-c-headers "
                        "(scripts/setup installs every package the build needs)")
  endif()
  set(_kyv_opencl_dir ${CMAKE_BINARY_DIR}/host-opencl)
  file(MAKE_DIRECTORY ${_kyv_opencl_dir})
  file(CREATE_LINK ${KYV_HOST_OPENCL_DIR}/CL ${_kyv_opencl_dir}/CL SYMBOLIC)
  add_library(kyv_opencl_headers INTERFACE)
  target_include_directories(kyv_opencl_headers SYSTEM INTERFACE ${_kyv_opencl_dir})
endif()

if(KYV_ONLY_PLATFORM)
  if(KYV_WITH_MINER_ENGINE AND NOT WIN32)
    # The same pieces built for this system: the GPU plotter links the
    # OpenCL loader, and its tests check plot files with OpenSSL's MD5.
    kyv_require(OpenCL DEBIAN ocl-icd-opencl-dev opencl-headers)
    if(KYV_BUILD_TESTS)
      kyv_require(OpenSSL DEBIAN libssl-dev)
    endif()
  endif()
  if(KYV_WITH_APP)
    # The application in the Windows cross build: Debian has yaml-cpp for the
    # host only; scripts/build-windows-deps builds it from Debian's source.
    find_package(yaml-cpp QUIET)
    if(NOT yaml-cpp_FOUND)
      message(FATAL_ERROR "yaml-cpp for the target not found: run scripts/build-windows-deps <build dir> "
                          "and pass -Dyaml-cpp_DIR=<build dir>/deps/prefix/lib/cmake/yaml-cpp")
    endif()
    kyv_require(ZLIB DEBIAN libz-mingw-w64-dev)
  endif()
  return()
endif()

# The miner, the test pool and the application.
kyv_require(yaml-cpp DEBIAN libyaml-cpp-dev)
kyv_require(ZLIB DEBIAN zlib1g-dev)
kyv_require(OpenSSL DEBIAN libssl-dev)
kyv_require(PkgConfig DEBIAN pkg-config)
kyv_require_pkg_config(CPP_HTTPLIB cpp-httplib DEBIAN libcpp-httplib-dev)
kyv_require(OpenCL DEBIAN ocl-icd-opencl-dev opencl-headers)
if(KYV_BUILD_TESTS)
  kyv_require(Qt6 DEBIAN qt6-base-dev libqt6opengl6-dev libgl-dev FIND COMPONENTS Widgets Test)
else()
  kyv_require(Qt6 DEBIAN qt6-base-dev libqt6opengl6-dev libgl-dev FIND COMPONENTS Widgets)
endif()
if(KYV_BUILD_BENCH)
  kyv_require(benchmark DEBIAN libbenchmark-dev)
endif()
