# Helpers shared by the build files.

# Headers that nearly every source of a big target includes, parsed once per target rather than once
# per source. The system's header goes in where the target can see it.
function(varnel_pch target)
  if(VARNEL_PCH)
    target_precompile_headers(${target} PRIVATE <algorithm> <cstring> <functional> <map> <memory> <string>
                              <vector> ${ARGN})
  endif()
endfunction()

# A driver library: an ELF shared object under the system's file name (VARNEL_U.DLL ...),
# built from every source below its folder, exporting only what the code marks for export.
function(varnel_library target file_name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/driver/${folder}/*.cpp)
  add_library(${target} SHARED ${srcs})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file_name} SUFFIX ".DLL")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/driver)
  target_link_libraries(${target} PRIVATE platform)
  # Calls inside a library bind to its own definitions, never to a sibling's export of the same name.
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic ${VARNEL_NO_UNDEFINED})
  set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
endfunction()

# One test program for a folder of *_test.cpp files.
function(varnel_test target folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/driver)
  target_link_libraries(${target} PRIVATE test_support platform GTest::gtest GTest::gmock ${ARGN})
  target_compile_definitions(${target} PRIVATE
    VARNEL_DRIVER_DIR="${VARNEL_DRIVER_DIR}"
    VARNEL_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    VARNEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  varnel_pch(${target} <gtest/gtest.h> <gmock/gmock.h> <plat/win.h>)
  if(VARNEL_SANITIZE)
    # The tests' own code only calls the libraries under test, which keep the build's optimisation;
    # unoptimised, the sanitized test sources compile in half the time.
    target_compile_options(${target} PRIVATE -O0)
  endif()
  varnel_test_suites(${target})
endfunction()

# Registers one CTest test per test suite of a test program, listed when CTest runs (the program's
# tests are known only once it is built); the list is made again when the program changes.
# `ctest -R PROGRAM/SUITE` runs a suite; the program itself runs one test: `PROGRAM --gtest_filter=SUITE.TEST`.
function(varnel_test_suites target)
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(exe [==[$<TARGET_FILE:${target}>]==])
set(suites [==[${suites_file}]==])
if(EXISTS \"\${exe}\")
  if(NOT EXISTS \"\${suites}\" OR \"\${exe}\" IS_NEWER_THAN \"\${suites}\")
    execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -D \"TEST_EXECUTABLE=\${exe}\" -D \"CTEST_FILE=\${suites}\"
      -D [==[WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}]==] -D TEST_TIMEOUT=1800
      -P [==[${CMAKE_SOURCE_DIR}/cmake/gtest_suites.cmake]==] RESULT_VARIABLE listed)
    if(NOT listed EQUAL 0)
      file(REMOVE \"\${suites}\")
      add_test(${target}_CANNOT_LIST_ITS_TESTS ${target}_CANNOT_LIST_ITS_TESTS)
      return()
    endif()
  endif()
  include(\"\${suites}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Compiles a resource script with llvm-rc and carries the compiled stream in a read-only section of
# its own (.varnel_res), which the platform's resource reader finds through the section headers and
# reads alone; eight zero bytes after the stream end it.
# Extra arguments are files the script pulls in (bitmaps, icons ...), so a change to one rebuilds it.
# The script's path goes after "--": llvm-rc reads a leading slash as an option, so a tree under
# /check or /c... would otherwise lose its input file.
find_program(VARNEL_LLVM_RC NAMES llvm-rc llvm-rc-14 REQUIRED)
function(varnel_resources target rc_file)
  get_filename_component(stem ${rc_file} NAME_WE)
  get_filename_component(rc_dir ${rc_file} DIRECTORY)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}.res)
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_res.S)
  add_custom_command(OUTPUT ${res}
    COMMAND ${VARNEL_LLVM_RC} /C 65001 /I ${rc_dir} /FO ${res} -- ${rc_file}
    DEPENDS ${rc_file} ${ARGN}
    COMMENT "Compiling resources ${stem}.rc for ${target}" VERBATIM)
  file(WRITE ${asm}.in
    "\t.section .varnel_res,\"a\"\n\t.balign 16\n\t.incbin \"${res}\"\n\t.zero 8\n\t.section .note.GNU-stack,\"\",@progbits\n")
  configure_file(${asm}.in ${asm} COPYONLY)
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${res})
  target_sources(${target} PRIVATE ${asm})
endfunction()
