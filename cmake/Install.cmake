# cmake --install: z7x, the shipped timing profile and its sources, Z7X.EXE, the DOS release
# disk, the documents with the licences (share/doc/z7x/copyright) and the manual page z7x(1).
#
# Whatever was built is installed, and what was not is named: `--target z7x` alone builds
# neither Z7X.EXE nor the disk, and the install says so rather than stopping halfway.

# The licences in Debian's machine-readable form: the project's MIT licence and the fonts' OFL.
function(z7x_copyright_text file variable)
  file(READ ${file} text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby" start)
string(FIND "${licence}" "\nThe ROM fonts" end)
string(SUBSTRING "${licence}" ${start} ${end}-${start} expat)
file(WRITE ${CMAKE_BINARY_DIR}/Expat.txt "${expat}")
z7x_copyright_text(${CMAKE_BINARY_DIR}/Expat.txt Z7X_EXPAT_TEXT)
file(GLOB_RECURSE font_licence ${CMAKE_SOURCE_DIR}/machine/board/FontData-OFL.txt)
z7x_copyright_text(${font_licence} Z7X_OFL_TEXT)
file(GLOB_RECURSE font_files RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/machine/board/FontData.cpp)
string(REPLACE ";" " " Z7X_FONT_FILES "${font_files}")
configure_file(dist/debian/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
configure_file(dist/debian/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)

# The manual page and the changelog as Debian keeps them: gzip at its best, without a name or
# time in the header.
foreach(page z7x.1 changelog)
  if(page STREQUAL "z7x.1")
    set(source ${CMAKE_SOURCE_DIR}/docs/z7x.1)
  else()
    set(source ${CMAKE_BINARY_DIR}/changelog)
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page}.gz
    COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" sh ${source} ${CMAKE_BINARY_DIR}/${page}.gz
    DEPENDS ${source} VERBATIM)
endforeach()
add_custom_target(z7x-compressed-docs
  DEPENDS ${CMAKE_BINARY_DIR}/z7x.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)
add_dependencies(z7x z7x-compressed-docs)  # whoever builds z7x can install its manual page

include(GNUInstallDirs)

# FILE goes to DESTINATION when the build made it; else the install names it, with how to build it.
function(z7x_install_built file destination what how)
  install(FILES ${file} DESTINATION ${destination} OPTIONAL)
  install(CODE "if(NOT EXISTS \"${file}\")
  message(STATUS \"Left out, not built: ${what} (${how})\")
endif()")
endfunction()

install(TARGETS z7x RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} OPTIONAL)
install(CODE "if(NOT EXISTS \"$<TARGET_FILE:z7x>\")
  message(STATUS \"Left out, not built: z7x (cmake --build ${CMAKE_BINARY_DIR} --target z7x)\")
endif()")
install(FILES data/z77xx.ini data/z77xx-shipped.sha256 data/timings.csv DESTINATION ${CMAKE_INSTALL_DATADIR}/z7x)
if(Z7X_DOS_SUPPORTED)
  z7x_install_built(${CMAKE_BINARY_DIR}/Z7X.EXE ${CMAKE_INSTALL_DATADIR}/z7x
    "Z7X.EXE, the program for DOS" "cmake --build ${CMAKE_BINARY_DIR} --target z7x-dos")
else()
  install(CODE "message(STATUS \"Left out: Z7X.EXE (this compiler makes no real-mode code)\")")
endif()
if(Z7X_DOS_DISK_IMAGE)
  z7x_install_built(${Z7X_DOS_DISK_IMAGE} ${CMAKE_INSTALL_DATADIR}/z7x
    "the DOS release disk" "cmake --build ${CMAKE_BINARY_DIR} --target dos-disk")
else()
  install(CODE "message(STATUS \"Left out: the DOS release disk (needs Z7X.EXE, mtools and zip)\")")
endif()
file(GLOB DOC_PAGES CONFIGURE_DEPENDS docs/*.md)
install(FILES README.md ${DOC_PAGES} ${CMAKE_BINARY_DIR}/copyright
  ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/z7x.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
