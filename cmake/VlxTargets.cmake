# One static library per folder; its sources are every .cpp beside the
# CMakeLists, so adding a class needs no build edit.
function(vlx_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vlx_warnings(${name})
endfunction()

function(vlx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# One GoogleTest program per test file, so that a test file builds and runs on
# its own; CTest runs them side by side.
function(vlx_folder_tests prefix)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(src ${_sources})
    get_filename_component(_stem ${src} NAME_WE)
    set(name "${prefix}_${_stem}")
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
    target_compile_definitions(${name} PRIVATE
      VLX_RESOURCES_DIR="${VLX_RESOURCES_DIR}"
      VLX_PDFIUM_DIR="${VLX_PDFIUM_DIR}")
    vlx_warnings(${name})
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    # Each test program keeps its settings and data in a home of its own:
    # tests never read or change the settings of the user who runs them.
    set(_home "${CMAKE_BINARY_DIR}/test-home/${name}")
    file(MAKE_DIRECTORY "${_home}/config" "${_home}/data")
    set_tests_properties(${name} PROPERTIES TIMEOUT 600
      ENVIRONMENT "XDG_CONFIG_HOME=${_home}/config;XDG_DATA_HOME=${_home}/data")
  endforeach()
endfunction()
