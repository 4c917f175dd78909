# kyv_windows_icon(<out variable>): the application's icon as a Windows .ico
# (16, 32, 48 and 256 pixels), rendered at build time from
# packaging/kyv-miner.svg with rsvg-convert (librsvg2-bin) and put together by
# ImageMagick's convert, so that only the drawing is kept in the repository.
function(kyv_windows_icon out_var)
  find_program(KYV_RSVG_CONVERT rsvg-convert)
  find_program(KYV_IMAGEMAGICK_CONVERT convert)
  if(NOT KYV_RSVG_CONVERT OR NOT KYV_IMAGEMAGICK_CONVERT)
    message(FATAL_ERROR "rsvg-convert or convert not found: install the Debian packages librsvg2-bin imagemagick "
                        "(scripts/setup --windows installs every package the build needs)")
  endif()
  set(svg ${PROJECT_SOURCE_DIR}/packaging/kyv-miner.svg)
  set(dir ${CMAKE_BINARY_DIR}/icon)
  set(ico ${dir}/kyv-miner.ico)
  set(pngs)
  set(commands)
  foreach(size 16 32 48 256)
    list(APPEND pngs ${dir}/kyv-miner-${size}.png)
    list(APPEND commands COMMAND ${KYV_RSVG_CONVERT} -w ${size} -h ${size} -o ${dir}/kyv-miner-${size}.png ${svg})
  endforeach()
  add_custom_command(OUTPUT ${ico}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    ${commands}
    COMMAND ${KYV_IMAGEMAGICK_CONVERT} ${pngs} ${ico}
    DEPENDS ${svg}
    COMMENT "Rendering the application icon"
    VERBATIM)
  set(${out_var} ${ico} PARENT_SCOPE)
endfunction()
