# The GPU plotter as a user runs it, in WORK_DIR, under EMULATOR when set
# (wine for the Windows build). Run as `cmake -DCASE=... -P`.
#   CASE=same-file: kyv-gpuplot (GPUPLOT) and kyv-plot (PLOT) plot the same
#     nonces; the files must be equal byte for byte.
#   CASE=no-driver: plotting and -l each fail with a non-zero status and
#     exactly the line EXPECTED on standard error, and no file is left.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/gpu ${WORK_DIR}/cpu)
# Two full batches of 16 nonces and a part of one.
file(WRITE ${WORK_DIR}/devices.txt "0 0 16 2 8192\n")
set(plot_args -id 4242 -sn 1000 -n 40 -mem 64)
set(plot_name 4242_1000_40)

# Runs one program; rc, out and err in the caller's scope, CR LF as LF.
function(run)
  execute_process(COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE code OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr TIMEOUT 300)
  string(REPLACE "\r\n" "\n" stdout "${stdout}")
  string(REPLACE "\r\n" "\n" stderr "${stderr}")
  set(rc "${code}" PARENT_SCOPE)
  set(out "${stdout}" PARENT_SCOPE)
  set(err "${stderr}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "same-file")
  run(${GPUPLOT} ${plot_args} -path gpu -d devices.txt)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kyv-gpuplot failed (${rc}):\n${out}${err}")
  endif()
  run(${PLOT} ${plot_args} -path cpu)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kyv-plot failed (${rc}):\n${out}${err}")
  endif()
  file(SIZE ${WORK_DIR}/cpu/${plot_name} size)
  if(NOT size EQUAL 10485760)
    message(FATAL_ERROR "kyv-plot wrote ${size} bytes, not 40 nonces")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                          ${WORK_DIR}/gpu/${plot_name} ${WORK_DIR}/cpu/${plot_name}
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "kyv-gpuplot's ${plot_name} differs from kyv-plot's")
  endif()
elseif(CASE STREQUAL "no-driver")
  foreach(command "${plot_args};-path;gpu;-d;devices.txt" "-l")
    run(${GPUPLOT} ${command})
    if(rc EQUAL 0 OR NOT err STREQUAL "${EXPECTED}\n")
      message(FATAL_ERROR "kyv-gpuplot ${command}: status ${rc}, standard error:\n${err}\n"
                          "expected a failure with:\n${EXPECTED}")
    endif()
  endforeach()
  file(GLOB left ${WORK_DIR}/gpu/*)
  if(left)
    message(FATAL_ERROR "kyv-gpuplot left files without a driver: ${left}")
  endif()
else()
  message(FATAL_ERROR "unknown CASE '${CASE}'")
endif()
