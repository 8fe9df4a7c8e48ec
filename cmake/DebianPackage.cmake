# The Debian package of z7x (CPack): what `cmake --install` puts below /usr, with z7x stripped
# and its dependencies computed from the binary (dpkg-shlibdeps). Target dist makes it in
# build/dist/ beside the DOS release disk and archive: z7x_VERSION_ARCH.deb.

# The Unicorn engine's library, whichever way z7x comes to load it: its Debian package is named
# outright, since dpkg-shlibdeps sees only the libraries z7x is linked with.
set(unicorn_package "")
find_program(Z7X_DPKG_QUERY dpkg-query)
find_library(Z7X_UNICORN_LIBRARY unicorn HINTS ${UNICORN_LIBRARY_DIRS})
if(Z7X_DPKG_QUERY AND Z7X_UNICORN_LIBRARY)
  get_filename_component(unicorn_file ${Z7X_UNICORN_LIBRARY} REALPATH)
  execute_process(COMMAND ${Z7X_DPKG_QUERY} -S ${unicorn_file}
    OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REGEX MATCH "^[^:]+" unicorn_package "${owner}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME z7x)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Z7x developers <z7x@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "DOS utility for Z7710 and Z7730 display adapters, on a simulated PC")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Z7x is a full-screen, keyboard-driven DOS utility for display adapters on
the Z7710 and Z7730 chips: it identifies the chip and its memory, sets the
monitor refresh rate of each resolution and keeps it across boots in
AUTOEXEC.BAT, tests every video mode with a pattern, centres the picture and
runs hardware diagnostics.
.
z7x runs the program on a simulated PC in the terminal, or headless for
tests. The package also holds Z7X.EXE, the program for real DOS, and its
release floppy image in /usr/share/z7x.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${unicorn_package}")
set(CPACK_OUTPUT_FILE_PREFIX ${Z7X_DIST_DIR})
include(CPack)

if(TARGET dos-disk)
  add_custom_target(dist
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
      -B ${Z7X_DIST_DIR}/package
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${Z7X_DIST_DIR}/package
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Making the Debian package in ${Z7X_DIST_DIR}"
    VERBATIM)
  add_dependencies(dist z7x z7x-dos dos-disk z7x-compressed-docs)
else()
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -E echo
      "dist needs Z7X.EXE (a compiler that makes -m16 code), mtools and zip"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
