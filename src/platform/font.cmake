# The 8 x 8 font table, generated at build time from an 8 x 8 VGA console font of the
# console-setup-linux package by the small host tool in tools/fontgen. A cross build (the
# browser toolchain) runs a generator built natively beforehand, named by CLAYVANE_HOST_FONTGEN.
set(CLAYVANE_CONSOLE_FONT /usr/share/consolefonts/Lat15-VGA8.psf.gz CACHE FILEPATH
    "8 x 8 PSF1 console font with a Unicode table, source of the graphics font")
if(NOT EXISTS ${CLAYVANE_CONSOLE_FONT})
  message(FATAL_ERROR "Console font ${CLAYVANE_CONSOLE_FONT} not found (install console-setup-linux)")
endif()

if(CMAKE_CROSSCOMPILING)
  set(CLAYVANE_HOST_FONTGEN "" CACHE FILEPATH "Natively built clayvane_fontgen for a cross build")
  if(NOT EXISTS "${CLAYVANE_HOST_FONTGEN}")
    message(FATAL_ERROR "A cross build needs CLAYVANE_HOST_FONTGEN, a native clayvane_fontgen")
  endif()
  set(fontgen ${CLAYVANE_HOST_FONTGEN})
else()
  find_package(ZLIB REQUIRED)
  add_executable(clayvane_fontgen ${PROJECT_SOURCE_DIR}/tools/fontgen/fontgen.cpp)
  target_link_libraries(clayvane_fontgen PRIVATE ZLIB::ZLIB)
  set(fontgen clayvane_fontgen)
endif()

set(font_table ${CMAKE_CURRENT_BINARY_DIR}/font8x8_table.cpp)
add_custom_command(
  OUTPUT ${font_table}
  COMMAND ${fontgen} ${CLAYVANE_CONSOLE_FONT} ${font_table}
  DEPENDS ${fontgen} ${CLAYVANE_CONSOLE_FONT}
  COMMENT "Generating the 8 x 8 font table"
  VERBATIM)
target_sources(clayvane_platform_common PRIVATE ${font_table})
