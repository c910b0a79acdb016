# The protections Debian builds its own packages with (dpkg-buildflags with
# hardening=+all), so a bug in parsing a data file or a page's strings is
# caught rather than exploited. Fortify checks need the optimiser. The
# fuzzer's sanitizers do this job there, in their own way.
if(PARLUNE_FUZZ_ONLY)
  return()
endif()
if(WIN32)
  # A PE file has no RELRO or stack clash guard; what Windows has instead is
  # address randomisation (64-bit, with relocations kept), no execution from
  # data pages, and MinGW's stack protector and fortified calls (libssp).
  add_compile_options(-fstack-protector-strong
                      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>")
  add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--high-entropy-va
                   -Wl,--nxcompat)
  return()
endif()
add_compile_options(-fstack-protector-strong -fstack-clash-protection
                    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro -Wl,-z,now)
