# The desktop entry, its icon in the hicolor theme (the game's logo, as SVG and rasterised to PNG), and the
# AppStream metainfo that software centres show.
set(KR_APP_ID id.kenalrupiah.KenalRupiah)
set(KR_PROJECT_URL "https://kenal-rupiah.example/" CACHE STRING
  "The project's web address (ending in /); the metainfo's screenshots lie under it in screenshots/")

configure_file(${CMAKE_SOURCE_DIR}/dist/${KR_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${KR_APP_ID}.metainfo.xml
  @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${KR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${KR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(logo ${CMAKE_SOURCE_DIR}/assets/images/logo.svg)
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${logo} DESTINATION ${icons}/scalable/apps RENAME ${KR_APP_ID}.svg)
find_program(KR_RSVG_CONVERT rsvg-convert)
if(KR_RSVG_CONVERT)
  set(pngs)
  foreach(size 48 64 128 256 512)
    set(png ${CMAKE_BINARY_DIR}/dist/icons/${size}/${KR_APP_ID}.png)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/dist/icons/${size})
    add_custom_command(OUTPUT ${png}
      COMMAND ${KR_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${logo}
      DEPENDS ${logo} VERBATIM)
    install(FILES ${png} DESTINATION ${icons}/${size}x${size}/apps)
    list(APPEND pngs ${png})
  endforeach()
  add_custom_target(kr_icons ALL DEPENDS ${pngs})
else()
  message(WARNING "rsvg-convert (librsvg2-bin) not found: the icon is installed as SVG only")
endif()
