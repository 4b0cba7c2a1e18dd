# The classroom's score server as a systemd service, with the address it listens on in one file of its
# own under etc/default.
set(KR_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING "Where the systemd unit is installed (relative to the prefix, or absolute)")
set(KR_SKOR_DEFAULTS ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default/kenal-rupiah-skor)
configure_file(${CMAKE_SOURCE_DIR}/dist/kenal-rupiah-skor.service.in ${CMAKE_BINARY_DIR}/dist/kenal-rupiah-skor.service
  @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/kenal-rupiah-skor.service DESTINATION ${KR_SYSTEMD_UNIT_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/kenal-rupiah-skor.default DESTINATION ${CMAKE_INSTALL_SYSCONFDIR}/default
  RENAME kenal-rupiah-skor)
