# The DOS target: real-mode 386 code from the host's GCC (-m16), linked by GNU ld with the
# project's linker script straight into an MZ executable. Freestanding: no host header (only
# the compiler's own stddef.h, stdint.h, stdarg.h) and no host library.
#
#   add_dos_executable(TARGET NAME.EXE SOURCES...)
#
# builds NAME.EXE in the build folder from SOURCES plus the DOS platform (start-up code and the
# primitives of src/platform/PLATFORM.h), and writes NAME.map beside it.

include(CheckCXXSourceCompiles)

# How every DOS object is compiled and every DOS executable linked, whatever the host build's own
# options (the sanitizers, say): 386 code in 16-bit segments, 32-bit calls with arguments in
# registers, nothing the start-up code does not provide.
set(Z7X_DOS_CODE_OPTIONS
  -m16 -march=i386 -mregparm=3 -fno-pic -fno-pie -fno-stack-protector -fcf-protection=none
  -fno-asynchronous-unwind-tables -mpreferred-stack-boundary=2)
set(Z7X_DOS_HEADER_OPTIONS -ffreestanding -nostdinc -isystem ${COMPILER_HEADERS})
# The compiler driver links, with GNU ld (its LTO plugin) and the project's linker script only.
set(Z7X_DOS_LINK_OPTIONS -nostdlib -static -no-pie -fuse-ld=bfd -Wl,--build-id=none)

# Whether a tiny DOS program compiles and links with FLAGS (a list) on top of the DOS options.
function(check_dos_link result flags)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE EXECUTABLE)
  list(JOIN Z7X_DOS_CODE_OPTIONS " " code)
  list(JOIN Z7X_DOS_HEADER_OPTIONS " " headers)
  list(JOIN flags " " extra)
  set(CMAKE_REQUIRED_FLAGS "${code} ${headers} ${extra}")
  # --require-defined: a link that cannot read the objects' code (no LTO plugin) fails.
  set(CMAKE_REQUIRED_LINK_OPTIONS ${Z7X_DOS_LINK_OPTIONS} -Wl,--require-defined=_start
    -Wl,--no-undefined)
  check_cxx_source_compiles("#include <stdint.h>
    __attribute__((noinline)) static uint16_t twice(uint16_t v) { return v * 2; }
    extern \"C\" uint16_t _start(uint16_t v) { return twice(v); }" ${result})
endfunction()

# Whether this compiler makes and links real-mode code (COMPILER_HEADERS: its own freestanding
# headers): the DOS target is built only then.
set(Z7X_DOS_SUPPORTED OFF)
set(Z7X_DOS_LTO OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  check_dos_link(Z7X_COMPILER_LINKS_M16 "")
  if(Z7X_COMPILER_LINKS_M16)
    set(Z7X_DOS_SUPPORTED ON)
    enable_language(ASM)
    check_dos_link(Z7X_COMPILER_LINKS_M16_LTO "-flto;-flto-partition=one")
    set(Z7X_DOS_LTO ${Z7X_COMPILER_LINKS_M16_LTO})
  endif()
endif()
if(NOT Z7X_DOS_SUPPORTED)
  message(STATUS "The compiler does not make real-mode code (-m16) or GNU ld cannot link it: the DOS executables are not built")
elseif(NOT Z7X_DOS_LTO)
  message(STATUS "The compiler or GNU ld has no link-time optimisation (LTO plugin): the DOS executables are linked without it, larger and slower")
endif()

# Link-time optimisation: the program reaches ports and memory through small primitives of
# their own file (PlatformDos.cpp), called per byte from the pattern and register-test loops;
# only the linker can inline them. One partition: the whole program is small, and one
# partition places and inlines it the same way whatever the number of processors.
set(Z7X_DOS_LTO_OPTIONS "")
if(Z7X_DOS_LTO)
  set(Z7X_DOS_LTO_OPTIONS -flto -flto-partition=one)
endif()

# Optimisation: -Os, and -O2 for the files where the AUTOTEST spends its time (the pattern
# loops, the port and memory primitives, the string, console and checksum loops). GCC keeps each
# function's level through link-time optimisation. Measured on Z7X.EXE (20 December 2026, GCC 12,
# the AUTOTEST of a Z7730 with 4 MB on the emulated 386; host instructions by callgrind):
#
#                            code bytes   guest instructions   stack stores / loads   host
#   per file, -Os (before)       43,648              14.27 M          3.09 / 3.69 M   6.57 G
#   LTO, -Os                     38,976               8.84 M          1.63 / 2.37 M   4.28 G
#   LTO, -O2 for these files     41,216               8.26 M          1.39 / 1.80 M   2.78 G
#   LTO, -O2 everywhere          55,168               8.13 M          1.30 / 1.76 M   3.26 G
#
# -O2 everywhere saves 1.6% more guest instructions for 14 KB more code (10 KB of the 64 KB code
# segment left, and 14 KB more of the user's conventional memory taken); these five files get
# most of its gain for 2 KB and leave 24 KB for the program to grow. (The host figures also
# move with where the code lands: which hot loops share a page or an engine hook range with
# other code.)
set(Z7X_DOS_OPTIMIZE -Os)
set(Z7X_DOS_SPEED_SOURCES
  ${CMAKE_SOURCE_DIR}/src/modetest/PATTERNS.cpp ${CMAKE_SOURCE_DIR}/src/platform/dos/PlatformDos.cpp
  ${CMAKE_SOURCE_DIR}/src/runtime/CSTRING.cpp ${CMAKE_SOURCE_DIR}/src/runtime/CONSOLE.cpp
  ${CMAKE_SOURCE_DIR}/src/maintest/CHECKSUM.cpp)
# Only where a DOS object library compiles them: the host build compiles the same files its own way.
set_property(SOURCE ${Z7X_DOS_SPEED_SOURCES} APPEND PROPERTY COMPILE_OPTIONS
  "$<$<BOOL:$<TARGET_PROPERTY:Z7X_DOS_OBJECTS>>:-O2>")

set(Z7X_DOS_COMPILE_OPTIONS
  ${Z7X_DOS_CODE_OPTIONS} ${Z7X_DOS_HEADER_OPTIONS} ${Z7X_DOS_OPTIMIZE} ${Z7X_DOS_LTO_OPTIONS}
  "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti;-fno-threadsafe-statics;-fno-use-cxa-atexit>"
  -Wall -Wextra -Werror)

file(GLOB Z7X_DOS_PLATFORM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/dos/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/dos/*.S)
set(Z7X_DOS_LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/src/platform/dos/z7x.ld)

# Objects compiled for the DOS target, with exactly the DOS options: the host build's own (the
# sanitizers, say) do not apply here.
function(add_dos_objects target)
  add_library(${target} OBJECT ${ARGN})
  set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS ${Z7X_DOS_COMPILE_OPTIONS})
  set_property(TARGET ${target} PROPERTY INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/src)
  set_property(TARGET ${target} PROPERTY Z7X_DOS_OBJECTS ON)
endfunction()

# The link command of a DOS executable from object files: the compiler driver, which with LTO
# compiles the whole program here (with the same options and warnings as each file), then GNU
# ld with the linker script, which refuses what does not fit its segments, orphan sections and
# undefined symbols.
function(dos_link_command variable output map)
  set(${variable} ${CMAKE_CXX_COMPILER} ${Z7X_DOS_CODE_OPTIONS} ${Z7X_DOS_OPTIMIZE}
      ${Z7X_DOS_LTO_OPTIONS} -Wall -Wextra -Werror ${Z7X_DOS_LINK_OPTIONS}
      -Wl,-T,${Z7X_DOS_LINKER_SCRIPT} -Wl,--orphan-handling=error -Wl,--no-undefined
      -Wl,-Map=${map} -o ${output} ${ARGN} PARENT_SCOPE)
endfunction()

function(add_dos_executable target exe)
  set(objects ${target}_objects)
  add_dos_objects(${objects} ${ARGN})
  get_filename_component(stem ${exe} NAME_WE)
  set(output ${CMAKE_BINARY_DIR}/${exe})
  dos_link_command(link ${output} ${CMAKE_BINARY_DIR}/${stem}.map
    $<TARGET_OBJECTS:z7x_dos_platform> $<TARGET_OBJECTS:${objects}>)
  add_custom_command(OUTPUT ${output}
    COMMAND ${link}
    DEPENDS ${objects} z7x_dos_platform $<TARGET_OBJECTS:${objects}>
            $<TARGET_OBJECTS:z7x_dos_platform> ${Z7X_DOS_LINKER_SCRIPT}
    COMMAND_EXPAND_LISTS
    COMMENT "Linking the DOS executable ${exe}")
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

if(Z7X_DOS_SUPPORTED)
  add_dos_objects(z7x_dos_platform ${Z7X_DOS_PLATFORM_SOURCES})
endif()
