# The 8 x 8 font table, generated at build time from an 8 x 8 VGA console font of the
# console-setup-linux package by the small host tool in tools/fontgen.
find_package(ZLIB REQUIRED)
set(CLAYVANE_CONSOLE_FONT /usr/share/consolefonts/Lat15-VGA8.psf.gz CACHE FILEPATH
    "8 x 8 PSF1 console font with a Unicode table, source of the graphics font")
if(NOT EXISTS ${CLAYVANE_CONSOLE_FONT})
  message(FATAL_ERROR "Console font ${CLAYVANE_CONSOLE_FONT} not found (install console-setup-linux)")
endif()

add_executable(clayvane_fontgen ${PROJECT_SOURCE_DIR}/tools/fontgen/fontgen.cpp)
target_link_libraries(clayvane_fontgen PRIVATE ZLIB::ZLIB)

set(font_table ${CMAKE_CURRENT_BINARY_DIR}/font8x8_table.cpp)
add_custom_command(
  OUTPUT ${font_table}
  COMMAND clayvane_fontgen ${CLAYVANE_CONSOLE_FONT} ${font_table}
  DEPENDS clayvane_fontgen ${CLAYVANE_CONSOLE_FONT}
  COMMENT "Generating the 8 x 8 font table"
  VERBATIM)
target_sources(clayvane_platform_common PRIVATE ${font_table})
