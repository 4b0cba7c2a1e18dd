# cmake -DDIR=WEB_BUILD -DTEMPLATE=kenal-rupiah-sw.js.in -P web_service_worker.cmake
# Writes DIR/kenal-rupiah-sw.js from TEMPLATE: @KR_WEB_FILES@ becomes the list of the build's files (the
# page as "./") but the videos, which are fetched only when a video scene opens, @KR_BUILD_ID@ a digest of
# them all.
set(worker kenal-rupiah-sw.js)
file(GLOB files RELATIVE ${DIR} ${DIR}/*)
list(FILTER files EXCLUDE REGEX "[.]gz$")
list(REMOVE_ITEM files ${worker})
list(SORT files)
set(digests "")
set(names "\"./\"")
foreach(name IN LISTS files)
  file(SHA256 ${DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  if(NOT name STREQUAL "index.html" AND NOT name MATCHES "[.]mp4$")
    string(APPEND names ", \"${name}\"")
  endif()
endforeach()
string(SHA256 KR_BUILD_ID "${digests}")
string(SUBSTRING ${KR_BUILD_ID} 0 16 KR_BUILD_ID)
set(KR_WEB_FILES "${names}")
configure_file(${TEMPLATE} ${DIR}/${worker} @ONLY)
