# The manual pages, made by help2man from the programs' own --help texts (the options and the synopsis)
# and dist/man/PROGRAM.h2m (the other sections), so that the two never disagree.
find_program(KR_HELP2MAN help2man)
if(KR_HELP2MAN)
  set(pages)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/dist/man)
  foreach(page kenal-rupiah:6:Games kenal-rupiah-skor:1:User\ Commands)
    string(REPLACE ":" ";" page ${page})
    list(GET page 0 program)
    list(GET page 1 section)
    list(GET page 2 manual)
    set(out ${CMAKE_BINARY_DIR}/dist/man/${program}.${section})
    set(include ${CMAKE_SOURCE_DIR}/dist/man/${program}.h2m)
    add_custom_command(OUTPUT ${out}
      COMMAND ${KR_HELP2MAN} --no-info --no-discard-stderr --section=${section} --manual=${manual}
              --version-string=${PROJECT_VERSION} --include=${include} --output=${out} $<TARGET_FILE:${program}>
      DEPENDS ${program} ${include} VERBATIM)
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    list(APPEND pages ${out})
  endforeach()
  add_custom_target(kr_man_pages ALL DEPENDS ${pages})
else()
  message(WARNING "help2man not found: no manual pages")
endif()
