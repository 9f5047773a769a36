# Completes the page in WEB_DIR: its scripts (SCRIPTS, separated by commas,
# in that order) joined into one page.js, and the service worker written
# from TEMPLATE with the page's files (FILES, in WEB_DIR) and its version, a
# hash of their contents.
string(REPLACE "," ";" scripts "${SCRIPTS}")
set(joined "")
foreach(script IN LISTS scripts)
  file(READ ${script} text)
  string(APPEND joined "${text}")
endforeach()
file(WRITE ${WEB_DIR}/page.js.new "${joined}")
file(COPY_FILE ${WEB_DIR}/page.js.new ${WEB_DIR}/page.js ONLY_IF_DIFFERENT)
file(REMOVE ${WEB_DIR}/page.js.new)

string(REPLACE "," ";" files "${FILES}")
set(contents "")
set(names "\"./\"")
foreach(file IN LISTS files)
  file(SHA256 ${WEB_DIR}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  string(APPEND names ", \"${file}\"")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 KELUMA_PAGE_VERSION)
set(KELUMA_PAGE_FILES "${names}")
configure_file(${TEMPLATE} ${WEB_DIR}/service_worker.js @ONLY)
