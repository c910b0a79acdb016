# Manual pages are written in scdoc and turned into compressed roff at build
# time. parlune_man_page(NAME SECTION SOURCE) builds NAME.SECTION.gz with the
# default target and installs it into the man folder of SECTION.
#
# PARLUNE_BUILD_MAN is AUTO by default: on when scdoc is there or the tests
# are built (the install test reads the pages), so a plain build of the
# program alone does not need scdoc. AUTO is decided afresh at every
# configure, so installing scdoc later turns the pages on in the same tree.
set(PARLUNE_BUILD_MAN AUTO CACHE STRING "Build the manual pages: ON, OFF or AUTO")
set_property(CACHE PARLUNE_BUILD_MAN PROPERTY STRINGS AUTO ON OFF)
find_program(PARLUNE_SCDOC scdoc)
find_program(PARLUNE_GZIP gzip)

if(PARLUNE_FUZZ_ONLY)
  set(parlune_man_enabled OFF)
elseif(PARLUNE_BUILD_MAN STREQUAL "AUTO")
  if(PARLUNE_SCDOC OR PARLUNE_BUILD_TESTS)
    set(parlune_man_enabled ON)
  else()
    set(parlune_man_enabled OFF)
  endif()
else()
  set(parlune_man_enabled ${PARLUNE_BUILD_MAN})
endif()
if(parlune_man_enabled AND NOT (PARLUNE_SCDOC AND PARLUNE_GZIP))
  message(FATAL_ERROR "The manual pages need scdoc and gzip (apt-get install scdoc), "
                      "or configure with -DPARLUNE_BUILD_MAN=OFF.")
endif()

function(parlune_man_page name section source)
  if(NOT parlune_man_enabled)
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.${section}.gz)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DSCDOC=${PARLUNE_SCDOC} -DGZIP=${PARLUNE_GZIP}
            -DSOURCE=${source} -DOUTPUT=${page}
            -P ${PROJECT_SOURCE_DIR}/cmake/ManPageScript.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/ManPageScript.cmake
    COMMENT "Writing manual page ${name}(${section})"
    VERBATIM)
  add_custom_target(man_${name} ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
