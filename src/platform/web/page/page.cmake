# The page in page/ of the browser build's folder (included by src/cli/CMakeLists.txt once the
# program, clayvane-web, is defined): the files of this folder copied, the vase icons written
# by tools/icon's write_icon (run under node), and the service worker made from sw.js.in with
# the list of everything served and a hash of it.
set(page_out ${CMAKE_BINARY_DIR}/page)
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/icon ${CMAKE_BINARY_DIR}/tools/icon)

file(GLOB page_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*)
list(FILTER page_sources EXCLUDE REGEX "\\.(in|cmake)$")
set(page_copies)
foreach(file ${page_sources})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${page_out}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${file} ${page_out}/${name}
                     DEPENDS ${file} VERBATIM)
  list(APPEND page_copies ${page_out}/${name})
endforeach()

# The favicon at the icon's own 48 px, and the installed app's icons at 192 and 512 px.
set(page_icons)
foreach(icon favicon.ico:48 icon-192.png:192 icon-512.png:512)
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 name)
  list(GET icon 1 size)
  add_custom_command(OUTPUT ${page_out}/${name}
                     COMMAND write_icon ${page_out}/${name} ${size}
                     DEPENDS write_icon COMMENT "Writing the page's icon ${name}" VERBATIM)
  list(APPEND page_icons ${page_out}/${name})
endforeach()

set(page_served ${page_copies} ${page_icons} ${page_out}/clayvane.js ${page_out}/clayvane.wasm)
list(JOIN page_served "," page_served_list)
add_custom_command(OUTPUT ${page_out}/sw.js
                   COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/sw.js.in
                           -DOUT=${page_out}/sw.js -DFILES=${page_served_list}
                           -P ${CMAKE_CURRENT_LIST_DIR}/sw.cmake
                   DEPENDS ${page_copies} ${page_icons} clayvane-web
                           ${CMAKE_CURRENT_LIST_DIR}/sw.js.in ${CMAKE_CURRENT_LIST_DIR}/sw.cmake
                   COMMENT "Writing the page's service worker" VERBATIM)
add_custom_target(clayvane-page ALL DEPENDS ${page_copies} ${page_icons} ${page_out}/sw.js)
