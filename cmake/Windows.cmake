# The Windows build, cross-built by tools/windows.sh with
# cmake/WindowsToolchain.cmake against its static prefix. It holds what of
# the program runs on Windows so far: the list format, its code page and
# the date text, with their tests. The files, the lock and the backups still
# speak POSIX alone, and the window and parlune-register build on them.

# ICU as the prefix has it: static libraries (MinGW names them with an "s"),
# whose headers must be told so, and the data compiled into the last one.
function(parlune_windows_icu component file)
  # Not cached: another prefix (other versions) must be found afresh.
  unset(library)
  find_library(library NAMES ${file} REQUIRED NO_CACHE NO_DEFAULT_PATH
               PATHS ${PARLUNE_WINDOWS_PREFIX}/lib)
  add_library(ICU::${component} STATIC IMPORTED GLOBAL)
  set_target_properties(ICU::${component} PROPERTIES
    IMPORTED_LOCATION ${library}
    INTERFACE_INCLUDE_DIRECTORIES ${PARLUNE_WINDOWS_PREFIX}/include
    INTERFACE_COMPILE_DEFINITIONS U_STATIC_IMPLEMENTATION)
endfunction()
parlune_windows_icu(dt sicudt)
parlune_windows_icu(uc sicuuc)
parlune_windows_icu(i18n sicuin)
set_target_properties(ICU::uc PROPERTIES INTERFACE_LINK_LIBRARIES ICU::dt)
set_target_properties(ICU::i18n PROPERTIES INTERFACE_LINK_LIBRARIES ICU::uc)

add_library(parlune_listfile STATIC
  datafiles/listfile/ItemList.cpp
  datafiles/listfile/ListFile.cpp
  datafiles/listfile/NarrowCodePage.cpp
  datafiles/listfile/DateText.cpp)
target_include_directories(parlune_listfile PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(parlune_listfile PUBLIC ICU::uc ICU::i18n)
target_compile_options(parlune_listfile PRIVATE -Wall -Wextra)

if(PARLUNE_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()

# The program's icon, version and manifest, for parlune.exe to link once
# the window builds on Windows.
set(PARLUNE_WINDOWS_ICON ${CMAKE_BINARY_DIR}/parlune.ico)
add_custom_command(OUTPUT ${PARLUNE_WINDOWS_ICON}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/cmake/WindowsIcon.py ${PARLUNE_WINDOWS_ICON}
          ${PROJECT_SOURCE_DIR}/assets/icon.png
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/WindowsIcon.py ${PROJECT_SOURCE_DIR}/assets/icon.png
  VERBATIM)
configure_file(packaging/windows/parlune.rc.in parlune.rc @ONLY)
add_library(parlune_windows_resources OBJECT ${CMAKE_BINARY_DIR}/parlune.rc)
target_include_directories(parlune_windows_resources PRIVATE
  ${PARLUNE_WINDOWS_PREFIX}/include/wx-3.2)
set_source_files_properties(${CMAKE_BINARY_DIR}/parlune.rc PROPERTIES
  OBJECT_DEPENDS ${PARLUNE_WINDOWS_ICON})
