# What `cmake --install` puts where: the two programs in bin/, the video decoder, camera, network, speech
# and drawing modules in lib/kenal-rupiah/ (loaded by the game when it first shows a video, starts the
# camera, sends a request, speaks or prints), the game's data in share/kenal-rupiah/ (found by the
# installed game relative to its own folder), and the web build's files in share/kenal-rupiah/web/ when
# there are any. Nothing of the tests or the benchmarks.
set(KR_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kenal-rupiah)
include(${CMAKE_SOURCE_DIR}/cmake/web_files.cmake)

install(TARGETS kenal-rupiah kenal-rupiah-skor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kr_video kr_camera kr_net kr_speech kr_drawing LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/kenal-rupiah)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/scenes DESTINATION ${KR_DATA_DIR}
  PATTERN README.md EXCLUDE)
install(DIRECTORY ${KR_WEB_FILES_DIR}/ DESTINATION ${KR_DATA_DIR}/web OPTIONAL)
include(cmake/desktop.cmake)
include(cmake/man.cmake)
include(cmake/service.cmake)
