# Run by CTest before the tests (see varnel_test): lists a test program's tests and writes one CTest test
# per test suite, which runs the suite's tests in one process. A program of a hundred megabytes built with
# the sanitizers takes longer to start and end than most of its tests take to run, and the tests of a
# suite share their fixture's set-up, so a suite is the unit of a run.
# Arguments (-D): TEST_EXECUTABLE, CTEST_FILE, WORKING_DIR, TEST_TIMEOUT.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 120
  RESULT_VARIABLE result
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
get_filename_component(program "${TEST_EXECUTABLE}" NAME)
foreach(line IN LISTS lines)
  # A suite's line stands at the left margin and ends with a dot, before any comment on its type.
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    # Programs may hold suites of the same name: the program names the test too.
    set(name "${program}/${suite}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] "
      "TIMEOUT ${TEST_TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
