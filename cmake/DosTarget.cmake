# The DOS target: real-mode 386 code from the host's GCC (-m16), linked by GNU ld with the
# project's linker script straight into an MZ executable. Freestanding: no host header (only
# the compiler's own stddef.h, stdint.h, stdarg.h) and no host library.
#
#   add_dos_executable(TARGET NAME.EXE SOURCES...)
#
# builds NAME.EXE in the build folder from SOURCES plus the DOS platform (start-up code and the
# primitives of src/platform/PLATFORM.h), and writes NAME.map beside it.

include(CheckCXXSourceCompiles)

# Whether this compiler makes real-mode code (COMPILER_HEADERS: its own freestanding headers): the DOS target is built only then.
find_program(Z7X_DOS_LD NAMES ld.bfd ld)
set(Z7X_DOS_SUPPORTED OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND Z7X_DOS_LD)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  set(CMAKE_REQUIRED_FLAGS "-m16 -march=i386 -ffreestanding -nostdinc -isystem ${COMPILER_HEADERS}")
  check_cxx_source_compiles("#include <stdint.h>\nint f(uint16_t p) { return p; }"
    Z7X_COMPILER_HAS_M16)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
  if(Z7X_COMPILER_HAS_M16)
    set(Z7X_DOS_SUPPORTED ON)
    enable_language(ASM)
  endif()
endif()
if(NOT Z7X_DOS_SUPPORTED)
  message(STATUS "The compiler does not make real-mode code (-m16): the DOS executables are not built")
endif()

set(Z7X_DOS_COMPILE_OPTIONS
  -m16 -march=i386 -ffreestanding -nostdinc -isystem ${COMPILER_HEADERS}
  -Os -mregparm=3 -fno-pic -fno-pie -fno-stack-protector -fcf-protection=none
  -fno-asynchronous-unwind-tables -mpreferred-stack-boundary=2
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
endfunction()

# The link command of a DOS executable from object files.
function(dos_link_command variable output map)
  set(${variable} ${Z7X_DOS_LD} -m elf_i386 -T ${Z7X_DOS_LINKER_SCRIPT} --orphan-handling=error
      --no-undefined -Map=${map} -o ${output} ${ARGN} PARENT_SCOPE)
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
