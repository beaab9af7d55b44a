# Warnings are on for every target of the project and kept at zero.
function(bramoli_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
endfunction()

# A GoogleTest executable run offscreen; every test in it is registered with ctest.
# GUI: the tests get a QApplication and the scripted platform layer (tests/support).
function(bramoli_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  bramoli_warnings(${name})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} bramoli_guitest bramoli_testsupport GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} bramoli_testsupport GTest::gtest GTest::gtest_main)
  endif()
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRAMOLI_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
    DISCOVERY_TIMEOUT 60)
endfunction()
