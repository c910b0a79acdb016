# Desktop integration. One id names the desktop entry, the icon and the
# metainfo: menus and software centres match them up by that name alone.
set(PARLUNE_APP_ID io.github.parlune.Parlune)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/${PARLUNE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${PARLUNE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME ${PARLUNE_APP_ID}.png)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PARLUNE_APP_ID}.svg)
parlune_man_page(parlune 1 ${PROJECT_SOURCE_DIR}/packaging/parlune.1.scd)

# The licence and the history, where Debian looks for them: under the
# package's own name in lower case, which GNUInstallDirs' DOCDIR is not.
set(PARLUNE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/parlune)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${PARLUNE_DOC_DIR})
set(parlune_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${parlune_changelog}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/packaging/changelog
          -DOUTPUT=${parlune_changelog} -P ${PROJECT_SOURCE_DIR}/cmake/GzipScript.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_SOURCE_DIR}/cmake/GzipScript.cmake
  VERBATIM)
add_custom_target(parlune_changelog ALL DEPENDS ${parlune_changelog})
install(FILES ${parlune_changelog} DESTINATION ${PARLUNE_DOC_DIR})

if(PARLUNE_BUILD_TESTS OR BUILD_TESTING)
  # Installs this very build tree, so a rule that points at a moved or
  # renamed file fails here rather than in a package.
  add_test(NAME install_layout
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check_install.sh
                   ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} ${PARLUNE_APP_ID}
                   ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}
                   ${CMAKE_INSTALL_MANDIR} ${PROJECT_SOURCE_DIR})
  set_tests_properties(install_layout PROPERTIES LABELS install)
  add_test(NAME setup_summary
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check_setup.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(setup_summary PROPERTIES LABELS install)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME windows_zip
           COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tests/install/check_windows_zip.py
                   ${PROJECT_SOURCE_DIR})
  set_tests_properties(windows_zip PROPERTIES LABELS install)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
