include(Layers)

# Each layer's headers are reached, as "layer/Name.h", through a folder of the build tree that holds
# only that layer; a target is given the folders of its own layer and of the layers it uses, so an
# include that points upward does not compile. The platform's own headers (<windows.h>) are the host
# layer's face for every layer; the host's internals are seen only inside the host, and its test
# driver by what links the driver.
set(MELORAN_HEADER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# meloran_expose(target path...): makes each file or folder of the tree, by its path from the top,
# includable by whatever links the target.
function(meloran_expose target)
  set(root ${MELORAN_HEADER_ROOTS}/${target})
  foreach(path IN LISTS ARGN)
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} INTERFACE ${root})
endfunction()

add_library(meloran_layer_host INTERFACE)
target_include_directories(meloran_layer_host INTERFACE ${PROJECT_SOURCE_DIR}/host/include)
add_library(meloran_host_internals INTERFACE)
meloran_expose(meloran_host_internals host)
add_library(meloran_host_driver INTERFACE)
meloran_expose(meloran_host_driver ${MELORAN_HOST_DRIVER_HEADERS})
foreach(layer IN LISTS MELORAN_LAYERS)
  if(NOT layer STREQUAL "host")
    add_library(meloran_layer_${layer} INTERFACE)
    meloran_expose(meloran_layer_${layer} ${layer})
    foreach(used IN LISTS MELORAN_USES_${layer})
      target_link_libraries(meloran_layer_${layer} INTERFACE meloran_layer_${used})
    endforeach()
  endif()
  # Test code includes its own helpers from the top ("tests/host/gdi/GdiTestSupport.h").
  add_library(meloran_tests_${layer} INTERFACE)
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/${layer})
    meloran_expose(meloran_tests_${layer} tests/${layer})
  endif()
endforeach()

# Every target of the tree takes its layer from the folder it is declared in, so a new target, made
# by meloran_library(), meloran_test(), meloran_fuzz() or add_library()/add_executable() alike,
# declares nothing more; a target that links one of a layer it may not use stops the configuration.
function(meloran_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    meloran_targets_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(meloran_place_in_layer target)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${dir})
  meloran_layer_of("${path}" layer test_code)
  get_target_property(type ${target} TYPE)
  if(NOT layer OR type STREQUAL "UTILITY" OR target MATCHES "^meloran_(layer|tests|host)_")
    return()
  endif()
  set_target_properties(${target} PROPERTIES MELORAN_LAYER ${layer} MELORAN_TEST_CODE ${test_code})
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type STREQUAL "EXECUTABLE" OR test_code)
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_link_libraries(${target} ${scope} meloran_layer_${layer})
  if(layer STREQUAL "host" AND NOT type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} PRIVATE meloran_host_internals)
  endif()
  if(test_code)
    target_link_libraries(${target} PRIVATE meloran_tests_${layer})
  endif()
endfunction()

function(meloran_check_links target)
  get_target_property(layer ${target} MELORAN_LAYER)
  get_target_property(test_code ${target} MELORAN_TEST_CODE)
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
  set(linked)
  foreach(link IN LISTS links interface_links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    list(APPEND linked "${link}")
  endforeach()
  list(REMOVE_DUPLICATES linked)
  foreach(link IN LISTS linked)
    if(NOT TARGET "${link}")
      continue()
    endif()
    get_target_property(used ${link} MELORAN_LAYER)
    if(NOT used)
      continue()
    endif()
    meloran_layer_may_use(${layer} ${test_code} ${used} allowed)
    if(NOT allowed)
      list(JOIN MELORAN_USES_${layer} ", " uses)
      message(SEND_ERROR "Layering: ${target} (layer ${layer}) links ${link} of the layer ${used}, "
                         "and ${layer} uses only ${layer} and what is below it: ${uses}")
    endif()
  endforeach()
endfunction()

function(meloran_apply_layers)
  meloran_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    meloran_place_in_layer(${target})
  endforeach()
  foreach(target IN LISTS targets)
    get_target_property(layer ${target} MELORAN_LAYER)
    if(layer)
      meloran_check_links(${target})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL meloran_apply_layers)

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
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;ENV;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.cpp)
    # EXCLUDE patterns match the path below the test folder ("/main/..."), never the folders above
    # it: a checkout can itself lie in a folder named "main".
    list(TRANSFORM found PREPEND "/")
    foreach(pattern IN LISTS ARG_EXCLUDE)
      list(FILTER found EXCLUDE REGEX "${pattern}")
    endforeach()
    list(TRANSFORM found PREPEND "${dir}")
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
    "${PROJECT_SOURCE_DIR}/tests/cmake/test-launcher;${ARG_ENV}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 LABELS ${name})
endfunction()

# meloran_solid_bmp(file size colour): a picture of one colour (size "4x4", an ImageMagick colour
# name), made at build time as a 24-bit BMP for a test skin.
function(meloran_solid_bmp file size colour)
  add_custom_command(OUTPUT ${file}
    COMMAND convert -size ${size} xc:${colour} BMP3:${file}
    VERBATIM)
endfunction()

# A libFuzzer target; CI runs each briefly.
function(meloran_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY MELORAN_FUZZ_TARGETS ${name})
endfunction()
