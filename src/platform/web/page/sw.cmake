# Writes the page's service worker: cmake -DTEMPLATE=sw.js.in -DOUT=sw.js -DFILES=a,b,... -P
# sw.cmake. The worker lists the files (their names) and names its cache by a hash of their
# names and contents, so that any change to the page gives a new cache.
string(REPLACE "," ";" files "${FILES}")
list(SORT files)
set(listing "")
set(names)
foreach(file ${files})
  get_filename_component(name ${file} NAME)
  file(SHA256 ${file} hash)
  string(APPEND listing "${name} ${hash}\n")
  list(APPEND names "'${name}'")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING ${version} 0 16 CLAYVANE_PAGE_VERSION)
list(JOIN names ", " CLAYVANE_PAGE_FILES)
configure_file(${TEMPLATE} ${OUT} @ONLY)
