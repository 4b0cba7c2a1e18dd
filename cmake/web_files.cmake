# The one place that names the folder of the web game's files: the web build (scripts/web-build, the web
# preset) writes them there, and `cmake --install` of the desktop build puts what it finds there in
# share/kenal-rupiah/web/.
set(KR_WEB_FILES_DIR ${CMAKE_SOURCE_DIR}/build/web-build/web CACHE PATH "Folder of the web game's files")
