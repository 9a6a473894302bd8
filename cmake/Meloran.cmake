# A library made of every source in its folders. A folder with no source yet gives an interface
# library, so that the tree configures while its parts are being written.
function(meloran_library name)
  cmake_parse_arguments(ARG "RECURSE;SHARED" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    if(ARG_RECURSE)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    else()
      file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    endif()
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    if(ARG_SHARED)
      add_library(${name} SHARED ${sources})
    else()
      add_library(${name} STATIC ${sources})
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# A GoogleTest program made of every test source in its folders; each test case runs as its own
# process on a fresh device root (see host/testing).
function(meloran_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;ENV" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} host_test_main GTest::gtest GTest::gmock)
  # Discovered tests take their environment through the launcher: a list-valued ENVIRONMENT
  # property does not survive the discovery script.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;TZ=UTC;CEHOST_DISPLAY=headless;CEHOST_AUDIO=null;CEHOST_FONTS=test;${ARG_ENV}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 LABELS ${name})
endfunction()

# A libFuzzer target; CI runs each briefly.
function(meloran_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY MELORAN_FUZZ_TARGETS ${name})
endfunction()
