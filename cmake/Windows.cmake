# The Windows build, cross-built by tools/windows.sh with
# cmake/WindowsToolchain.cmake against its static prefix: imported targets
# for the prefix's ICU and wxWidgets, the list file core, and the program's
# resources. The top CMakeLists.txt builds the same folders and layers on
# them as on Linux; no WebKit and no pkg-config here.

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

# The list file core.
add_subdirectory(datafiles/listfile)

# wxMSW as the prefix has it, static, told by its own wx-config script
# (the one under lib/wx/config: the prefix is built elsewhere and moved, so
# the link in bin/ points nowhere and the script is given the prefix).
# Whether a program opens a console is each program's own choice, so the
# GUI subsystem flags wx-config adds are left to parlune.exe.
file(GLOB parlune_wx_config ${PARLUNE_WINDOWS_PREFIX}/lib/wx/config/*-msw-unicode-static-3.2)
if(NOT parlune_wx_config)
  message(FATAL_ERROR "No static wxMSW 3.2 in ${PARLUNE_WINDOWS_PREFIX}")
endif()
function(parlune_wx_config_query output)
  execute_process(COMMAND sh ${parlune_wx_config} --prefix=${PARLUNE_WINDOWS_PREFIX} --static ${ARGN}
                  OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(text UNIX_COMMAND "${text}")
  set(${output} ${text} PARENT_SCOPE)
endfunction()
parlune_wx_config_query(wx_cxxflags --cxxflags)
parlune_wx_config_query(wx_libs --libs webview,core,base)
set(wx_includes "")
set(wx_definitions "")
foreach(flag IN LISTS wx_cxxflags)
  if(flag MATCHES "^-I(.+)")
    list(APPEND wx_includes ${CMAKE_MATCH_1})
  elseif(flag MATCHES "^-D(.+)")
    list(APPEND wx_definitions ${CMAKE_MATCH_1})
  endif()
endforeach()
set(wx_link "")
foreach(flag IN LISTS wx_libs)
  if(flag MATCHES "^-l|\\.a$")
    list(APPEND wx_link ${flag})
  endif()
endforeach()
add_library(parlune::wxWidgets INTERFACE IMPORTED GLOBAL)
set_target_properties(parlune::wxWidgets PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${wx_includes}"
  INTERFACE_COMPILE_DEFINITIONS "${wx_definitions}"
  INTERFACE_LINK_DIRECTORIES ${PARLUNE_WINDOWS_PREFIX}/lib
  INTERFACE_LINK_LIBRARIES "${wx_link}")

# The program's icon, version and manifest, linked into parlune.exe.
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
