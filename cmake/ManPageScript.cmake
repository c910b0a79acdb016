# Run by parlune_man_page: scdoc reads standard input only. Debian wants the
# page compressed at the highest level, and without the file's name and time
# in the gzip header, which would differ from build to build.
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
string(REGEX REPLACE "\\.gz$" "" roff ${OUTPUT})
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${roff}
                ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${roff})
  message(FATAL_ERROR "scdoc could not read ${SOURCE}: ${errors}")
endif()
execute_process(COMMAND ${GZIP} -9 -n -f ${roff} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${roff}")
endif()
