# Every test added with add_test fails when its output has a line that
# starts with "FAIL", whatever its exit code: a test script that counted a
# failure in a subshell, and so lost the count, still fails. Each folder
# that adds tests calls fail_on_fail_lines() after its last add_test (test
# properties can only be set in the folder of the test); the top folder
# then calls check_fail_lines(), which stops the configuration if some
# folder's tests were left out. The tests that gtest_discover_tests adds at
# build time are not concerned: GoogleTest marks a failure "[  FAILED  ]".
function(fail_on_fail_lines)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_tests_properties(${tests} PROPERTIES FAIL_REGULAR_EXPRESSION "(^|\n)FAIL")
  endif()
  set_property(DIRECTORY PROPERTY FAIL_LINES_TESTS "${tests}")
endfunction()

function(check_fail_lines dir)
  get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
  get_property(covered DIRECTORY ${dir} PROPERTY FAIL_LINES_TESTS)
  if(NOT "${tests}" STREQUAL "${covered}")
    message(FATAL_ERROR "${dir}: call fail_on_fail_lines() after the last add_test")
  endif()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    check_fail_lines(${subdir})
  endforeach()
endfunction()
