# The one list of the build's pieces (the top CMakeLists.txt): each piece is
# a folder with a CMakeLists.txt of its own, added on the platforms it names
# when every variable after IF is true:
#   kyv_piece(<folder> <POSIX|WINDOWS>... [IF <variable>...])
# POSIX is the native build (Linux), WINDOWS the mingw-w64 build. A piece
# that the list leaves out of a platform says why beside its entry.
#
# A macro, not a function: the pieces' folders see the variables of the top
# folder, as add_subdirectory there would give them.
macro(kyv_piece folder)
  cmake_parse_arguments(_kyv_piece "POSIX;WINDOWS" "" "IF" ${ARGN})
  if(_kyv_piece_UNPARSED_ARGUMENTS OR NOT (_kyv_piece_POSIX OR _kyv_piece_WINDOWS))
    message(FATAL_ERROR "kyv_piece(${folder}): name POSIX and/or WINDOWS, then IF <variable>...")
  endif()
  if(WIN32)
    set(_kyv_piece_add ${_kyv_piece_WINDOWS})
  else()
    set(_kyv_piece_add ${_kyv_piece_POSIX})
  endif()
  foreach(_kyv_piece_var IN ITEMS ${_kyv_piece_IF})
    if(NOT ${_kyv_piece_var})
      set(_kyv_piece_add OFF)
    endif()
  endforeach()
  if(_kyv_piece_add)
    add_subdirectory(${folder})
  endif()
endmacro()
