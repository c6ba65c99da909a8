# The unit tests: GoogleTest and GMP (the exact oracle of several tests)
# are looked up once, here, and numcon_unit_test adds one test program.
# Without either the programs are still built (make demo needs neither);
# make test installs both and configures again.
#
# numcon_unit_test(NAME SOURCES... LIBRARIES... [GMP] [PREFIX TEXT]
#                  [PROPERTIES NAME VALUE...])
#   builds NAME from SOURCES against LIBRARIES and GoogleTest's main (and
#   GMP with GMP), and adds each of its tests to CTest, named PREFIX and
#   the test's own name, with the test PROPERTIES given.
# The benchmarks link GMP as well (under MPFR), through the same target.
if(BUILD_TESTING OR BENCH)
  find_library(GMP_LIB gmp)
  find_library(GMPXX_LIB gmpxx)
  if(GMP_LIB AND GMPXX_LIB)
    add_library(numcon_gmp INTERFACE)
    target_link_libraries(numcon_gmp INTERFACE ${GMPXX_LIB} ${GMP_LIB})
  endif()
endif()
if(BUILD_TESTING)
  find_package(GTest QUIET)
  if(GTest_FOUND AND TARGET numcon_gmp)
    include(GoogleTest)
  else()
    message(STATUS "GoogleTest or GMP not found: the tests are not built (make test installs them)")
    set(BUILD_TESTING OFF)
  endif()
endif()

function(numcon_unit_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GMP" "PREFIX" "SOURCES;LIBRARIES;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "numcon_unit_test(${name}): SOURCES, LIBRARIES, GMP, PREFIX or PROPERTIES expected")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  if(arg_GMP)
    target_link_libraries(${name} PRIVATE numcon_gmp)
  endif()
  set(discover)
  if(DEFINED arg_PREFIX)
    list(APPEND discover TEST_PREFIX ${arg_PREFIX})
  endif()
  if(arg_PROPERTIES)
    list(APPEND discover PROPERTIES ${arg_PROPERTIES})
  endif()
  gtest_discover_tests(${name} ${discover})
endfunction()
