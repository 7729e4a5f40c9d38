# Shared build helpers.

set(FENNROW_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Woverloaded-virtual -Wimplicit-fallthrough -Wno-missing-field-initializers)

# fennrow_library(name SHARED|STATIC SOURCES ... LIBS ...)
function(fennrow_library name kind)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} ${kind} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${FENNROW_WARNINGS})
  # No library of ours has its functions replaced from outside, so calls inside one may be
  # inlined and bound to its own definitions.
  if(kind STREQUAL "SHARED" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -fno-semantic-interposition)
  endif()
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
endfunction()

# fennrow_test(name SOURCES ... LIBS ... [GUI])
# One executable per folder of tests; every test case is its own ctest entry, run in
# a fresh temporary home so settings and files never leak between cases. The suite ChildEntry
# holds the entries of child processes a test starts from its own program: no ctest entries.
function(fennrow_test name)
  if(NOT FENNROW_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${FENNROW_WARNINGS})
  if(A_GUI)
    target_link_libraries(${name} PRIVATE fn_testmain_gui ${A_LIBS})
  else()
    target_link_libraries(${name} PRIVATE fn_testmain ${A_LIBS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_FILTER "-ChildEntry.*"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# fennrow_register(target): after the component library is built, record its classes
# in the build tree's class store so that tests and the demo can create them by ProgID.
function(fennrow_register target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env "FENNROW_CLASS_STORE=${FENNROW_CLASS_STORE}"
            $<TARGET_FILE:fnregsvr> $<TARGET_FILE:${target}>
    COMMENT "Registering ${target}"
    VERBATIM)
  add_dependencies(${target} fnregsvr)
endfunction()
