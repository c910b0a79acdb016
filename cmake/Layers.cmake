# parlune_system_sources(<layer> LINUX <files>... WINDOWS <files>...): puts a
# folder's files for this system into a layer, and names the other system's
# to the layers test, which holds them to the same layer's rules.
function(parlune_system_sources layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINUX;WINDOWS")
  if(WIN32)
    set(built ${arg_WINDOWS})
    set(other ${arg_LINUX})
  else()
    set(built ${arg_LINUX})
    set(other ${arg_WINDOWS})
  endif()
  target_sources(${layer} PRIVATE ${built})
  list(TRANSFORM other PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_property(TARGET ${layer} APPEND PROPERTY PARLUNE_OTHER_SYSTEM_SOURCES ${other})
endfunction()

# parlune_write_layers(<file>): writes which files are in which layer, which
# layers each may use and which may use no window toolkit at all, for the
# layers test (tests/layers/check_layers.py). The window code's layers are
# PARLUNE_LAYERS, lowest first; each may use those before it.
function(parlune_write_layers file)
  set(text "")
  set(below "")
  foreach(layer IN LISTS PARLUNE_LAYERS)
    list(JOIN below " " uses)
    string(APPEND text "layer ${layer}\nuses ${uses}\n")
    if(layer STREQUAL parlune_listfile)
      # By folder as well, so that a file built only for another system is
      # held to the core's rules too.
      string(APPEND text "toolkit no\nfolder ${PROJECT_SOURCE_DIR}/datafiles/listfile\n")
    endif()
    get_target_property(sources ${layer} SOURCES)
    get_target_property(dir ${layer} SOURCE_DIR)
    get_target_property(other ${layer} PARLUNE_OTHER_SYSTEM_SOURCES)
    if(other)
      list(APPEND sources ${other})
    endif()
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
      string(APPEND text "file ${source}\n")
    endforeach()
    list(APPEND below ${layer})
  endforeach()
  list(JOIN below " " uses)
  string(APPEND text "layer parlune\nuses ${uses}\nfile ${PROJECT_SOURCE_DIR}/shell/main.cpp\n")
  # The companion program, by folder: the core and nothing of the window.
  string(APPEND text "layer parlune-register\nuses parlune_listfile\ntoolkit no\n"
                     "folder ${PROJECT_SOURCE_DIR}/cli\n")
  file(WRITE ${file} ${text})
endfunction()
