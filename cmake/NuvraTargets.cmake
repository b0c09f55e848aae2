# Helpers that keep every subsystem's CMake file to a few lines.

# nuvra_library(<name> [DEPS targets...]): the static library nuvra_<name> from the .cpp and .c
# files of src/<name>/, with includes written from src/.
function(nuvra_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(nuvra_${name} STATIC ${sources})
    target_include_directories(nuvra_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(nuvra_${name} PUBLIC ${ARG_DEPS} Threads::Threads)
  else()
    # A subsystem that so far holds only headers.
    add_library(nuvra_${name} INTERFACE)
    target_include_directories(nuvra_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(nuvra_${name} INTERFACE ${ARG_DEPS} Threads::Threads)
  endif()
endfunction()

# nuvra_test(<name> [DEPS targets...]): the test program test_<name> from tests/<name>/*.cpp,
# registered with CTest one test case at a time. Each links the shared fixtures and carries its own
# copy of the leak suppressions, which the sanitizer runtime looks up by name, and of the start-up
# step that leaves the caller's desktop (DISPLAY, the session bus) behind.
function(nuvra_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/sanitizer_suppressions.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/test_environment.cpp)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE nuvra_${name} ${ARG_DEPS} nuvra_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE NUVRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  # The start-up step already sets the offscreen video driver and clears the desktop's variables.
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()
