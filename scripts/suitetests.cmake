# Run by the build after a test binary is linked (cmake -P), for QB_SUITE_TESTS builds: asks the
# binary BIN for its tests (--gtest_list_tests) and writes OUT, a file of ctest tests, one per test
# suite, named NAME:Suite, each running that suite's tests in one process of the binary
# (--gtest_filter=Suite.*) with the environment ENV ("NAME=value"). Every test of the binary runs
# as it runs when the binary runs whole; a process is started per suite instead of per test.
execute_process(COMMAND "${BIN}" --gtest_list_tests
                OUTPUT_VARIABLE listed RESULT_VARIABLE failed TIMEOUT 60)
if(failed)
  message(FATAL_ERROR "${BIN} --gtest_list_tests failed: ${failed}")
endif()
string(REPLACE "\n" ";" lines "${listed}")
set(suites)
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot (a typed or
  # parameterized one may be followed by a comment); its tests' lines start with blanks.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
set(script "")
foreach(suite IN LISTS suites)
  string(APPEND script "add_test([==[${NAME}:${suite}]==] [==[${BIN}]==] [==[--gtest_filter=${suite}.*]==])\n")
  string(APPEND script "set_tests_properties([==[${NAME}:${suite}]==] PROPERTIES ENVIRONMENT [==[${ENV}]==])\n")
endforeach()
file(WRITE "${OUT}" "${script}")
