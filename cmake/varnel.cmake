# Helpers shared by the build files.

# A driver library: an ELF shared object under the system's file name (VARNEL_U.DLL ...),
# built from every source below its folder, exporting only what the code marks for export.
function(varnel_library target file_name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/driver/${folder}/*.cpp)
  add_library(${target} SHARED ${srcs})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file_name} SUFFIX ".DLL")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/driver)
  target_link_libraries(${target} PRIVATE platform)
  # Calls inside a library bind to its own definitions, never to a sibling's export of the same name.
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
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
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
