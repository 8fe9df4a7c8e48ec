# The DOS release: the files a DOS user installs, on a 1.44 MB FAT12 floppy image (volume label
# Z7X, made with mtools) and in a zip archive, both in build/dist/:
#
#   z7x-VERSION-dos.img, z7x-VERSION-dos.zip
#
# Z7X.EXE as the build made it; every text with CR LF line ends (cmake/DosText.cmake). Target
# dos-disk, part of the normal build when mtools and zip are there; Z7X_DOS_DISK_IMAGE names
# the image then.

find_program(Z7X_MFORMAT mformat)
find_program(Z7X_MCOPY mcopy)
find_program(Z7X_ZIP zip)

# The disk's files: the name on the disk (8.3, upper case), then its source.
set(Z7X_DOS_TEXTS
  Z77XX.INI ${CMAKE_SOURCE_DIR}/data/z77xx.ini
  Z7X.TXT ${CMAKE_SOURCE_DIR}/dist/dos/Z7X.TXT
  LICENSE.TXT ${CMAKE_SOURCE_DIR}/LICENSE
  FILE_ID.DIZ ${CMAKE_SOURCE_DIR}/dist/dos/FILE_ID.DIZ
  INSTALL.BAT ${CMAKE_SOURCE_DIR}/dist/dos/INSTALL.BAT)

if(NOT (Z7X_MFORMAT AND Z7X_MCOPY AND Z7X_ZIP))
  message(STATUS "mtools or zip not found: the DOS release disk and archive are not built "
                 "(scripts/deps.sh test installs them)")
  return()
endif()

set(Z7X_DOS_DISK_IMAGE ${Z7X_DIST_DIR}/z7x-${PROJECT_VERSION}-dos.img)
set(Z7X_DOS_ARCHIVE ${Z7X_DIST_DIR}/z7x-${PROJECT_VERSION}-dos.zip)
set(staging ${Z7X_DIST_DIR}/dos)

set(names Z7X.EXE)
set(files ${staging}/Z7X.EXE)
set(sources ${CMAKE_BINARY_DIR}/Z7X.EXE)
set(conversions "")
list(LENGTH Z7X_DOS_TEXTS count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET Z7X_DOS_TEXTS ${i} name)
  list(GET Z7X_DOS_TEXTS ${j} source)
  list(APPEND names ${name})
  list(APPEND files ${staging}/${name})
  list(APPEND sources ${source})
  list(APPEND conversions COMMAND ${CMAKE_COMMAND} -DSOURCE=${source}
    -DTARGET=${staging}/${name} -DVERSION=${PROJECT_VERSION}
    -P ${CMAKE_SOURCE_DIR}/cmake/DosText.cmake)
endforeach()

add_custom_command(OUTPUT ${Z7X_DOS_DISK_IMAGE} ${Z7X_DOS_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging} ${Z7X_DOS_DISK_IMAGE} ${Z7X_DOS_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staging}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/Z7X.EXE ${staging}/Z7X.EXE
  ${conversions}
  COMMAND ${Z7X_MFORMAT} -C -f 1440 -v Z7X -i ${Z7X_DOS_DISK_IMAGE} ::
  COMMAND ${Z7X_MCOPY} -i ${Z7X_DOS_DISK_IMAGE} ${files} ::/
  COMMAND ${CMAKE_COMMAND} -E chdir ${staging} ${Z7X_ZIP} -q -X ${Z7X_DOS_ARCHIVE} ${names}
  DEPENDS z7x-dos ${sources} ${CMAKE_SOURCE_DIR}/cmake/DosText.cmake
  COMMENT "Making the DOS release disk and archive in ${Z7X_DIST_DIR}"
  VERBATIM)
add_custom_target(dos-disk ALL DEPENDS ${Z7X_DOS_DISK_IMAGE} ${Z7X_DOS_ARCHIVE})
