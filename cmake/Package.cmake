# `cpack -G DEB` in the build directory makes a package for Debian 12.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parlune)
set(CPACK_PACKAGE_VENDOR "The Parlune developers")
# The project's own address pattern, as in the metainfo and the changelog.
set(PARLUNE_PACKAGE_MAINTAINER "The Parlune developers <parlune@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PARLUNE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/parlune/parlune)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "register of web addresses and files with a built-in browser pane")
# Line breaks are kept: dpkg shows the long description as written.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Parlune keeps a register of web addresses and local file paths, each with"
  "the date it was registered and a title, and shows the selected address in"
  "a browser pane inside its own window. The register is kept in three text"
  "files in the current directory. Its captions are in Japanese.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStrip.cmake)

# Without a Japanese font every caption is drawn as boxes, and no library
# the program links to brings one in.
set(parlune_font_depends "fonts-noto-cjk | fonts-ipafont-gothic")
# The engine runs its web processes in a bubblewrap sandbox, with D-Bus
# reached through xdg-dbus-proxy; neither is a library, so shlibdeps misses them.
set(parlune_tool_depends "bubblewrap, xdg-dbus-proxy")
# The toolkit's catalogue of its own words in the user's language: data, not
# a library, so shlibdeps misses it too.
set(parlune_translation_depends "wx3.2-i18n")
# CPack picks the executables out with file(1) before asking dpkg-shlibdeps.
find_program(PARLUNE_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(PARLUNE_FILE_COMMAND file)
if(PARLUNE_DPKG_SHLIBDEPS AND PARLUNE_FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${parlune_font_depends}, ${parlune_tool_depends}, ${parlune_translation_depends}")
else()
  # Without those tools, name by hand what the executable links to on Debian 12.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libwxgtk3.2-1 (>= 3.2.2), libwxgtk-webview3.2-1 (>= 3.2.2), \
libwebkit2gtk-4.0-37, libicu72, libgtk-3-0, libstdc++6, libc6, \
libcurl4, ${parlune_font_depends}, ${parlune_tool_depends}, \
${parlune_translation_depends}")
endif()

include(CPack)
