include(GoogleTest)
include(CheckLinkerFlag)

# A change in the core relinks every test program; LLVM's linker does that in about half the
# time of the system's default one, so the tests use it where it is installed. The programs
# that are shipped keep the default linker.
if(NOT CMAKE_CROSSCOMPILING AND NOT EMSCRIPTEN)
  check_linker_flag(CXX -fuse-ld=lld MAPVET_TESTS_LINK_WITH_LLD)
endif()

# A cross build's tests run in an emulator (wine): their cases are listed when the tests run,
# not while building, and the first start of the emulator may take a while.
if(CMAKE_CROSSCOMPILING)
  set(MAPVET_DISCOVERY_MODE PRE_TEST)
  set(MAPVET_DISCOVERY_TIMEOUT 300)
else()
  set(MAPVET_DISCOVERY_MODE POST_BUILD)
  set(MAPVET_DISCOVERY_TIMEOUT 60)
endif()

# Where the tests find their material. The shared conformance suite lies beside the
# checkout and may be absent; tests that need it skip themselves then.
set(MAPVET_SHARED_TESTDATA "${CMAKE_SOURCE_DIR}/../shared/testdata" CACHE PATH "Shared test material")
set(MAPVET_EXAMPLES_DIR "${CMAKE_SOURCE_DIR}/examples")

function(_mapvet_test_linker target)
  if(MAPVET_TESTS_LINK_WITH_LLD)
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
endfunction()

function(_mapvet_test_definitions target)
  target_compile_definitions(${target} PRIVATE
    MAPVET_SHARED_TESTDATA="${MAPVET_SHARED_TESTDATA}"
    MAPVET_EXAMPLES_DIR="${MAPVET_EXAMPLES_DIR}"
    MAPVET_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    MAPVET_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# mapvet_add_gtest(name SOURCES a.cpp b.cpp [LIBS extra]): a GoogleTest binary on the core.
function(mapvet_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE mapvet_core mapvet_test_support GTest::gtest GTest::gtest_main
    ${ARG_LIBS})
  mapvet_set_warnings(${name})
  _mapvet_test_definitions(${name})
  _mapvet_test_linker(${name})
  # Without the parameters' printed values in the names, which for a table row would be its
  # raw bytes (addresses among them): each case keeps one name from build to build.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${MAPVET_DISCOVERY_TIMEOUT}
    DISCOVERY_MODE ${MAPVET_DISCOVERY_MODE} NO_PRETTY_VALUES PROPERTIES LABELS core
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# mapvet_add_qtest(name SOURCES a.cpp [LIBS extra]): a Qt Test binary that drives the real
# windows on the offscreen platform, with the window tests' fakes (tests/app/support).
function(mapvet_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE mapvet_app mapvet_test_support mapvet_app_test_support Qt6::Test
    ${ARG_LIBS})
  mapvet_set_warnings(${name})
  _mapvet_test_definitions(${name})
  _mapvet_test_linker(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS app TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
endfunction()
