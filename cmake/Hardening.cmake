# The protections Debian builds its own packages with (dpkg-buildflags with
# hardening=+all), so a bug in parsing a data file or a page's strings is
# caught rather than exploited. Fortify checks need the optimiser. The
# fuzzer's sanitizers do this job there, in their own way.
if(PARLUNE_FUZZ_ONLY)
  return()
endif()
add_compile_options(-fstack-protector-strong -fstack-clash-protection
                    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro -Wl,-z,now)
