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
  # Batches of eight sources parse the shared headers once per batch; see
  # CompiledAlone.txt for the files that must stay on their own.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # In a batch each source is an included file, for which the compiler
  # takes a class of the source holding a file-local type for a header's.
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/CompiledAlone.txt" _alone REGEX "^[^#]")
  foreach(_file ${_sources})
    file(RELATIVE_PATH _relative "${PROJECT_SOURCE_DIR}" "${_file}")
    if(_relative IN_LIST _alone)
      set_source_files_properties(${_file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vlx_warnings(${name})
endfunction()

function(vlx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# The fonts the tests see: the ones scripts/setup.sh installs, and the user
# font folder under each test's own XDG_DATA_HOME, where tests put fonts of
# their own, chosen among by this machine's fontconfig rules. Any other font
# of the machine could change which font fontconfig picks for a face, and
# with it what the tests measure and read back. Where the setup's font
# packages cannot be found (not Debian), the tests see every installed font.
set(VLX_TEST_FONT_PACKAGES fonts-dejavu-core fonts-dejavu-extra fonts-wqy-zenhei fonts-liberation2 fonts-liberation
    fonts-linuxlibertine)
function(vlx_make_test_font_config)
  set(VLX_TEST_FONT_ENVIRONMENT "" PARENT_SCOPE)
  find_program(VLX_DPKG_QUERY dpkg-query)
  pkg_get_variable(_confdir fontconfig confdir)
  if(NOT VLX_DPKG_QUERY OR NOT _confdir)
    return()
  endif()
  set(_dirs)
  foreach(_package ${VLX_TEST_FONT_PACKAGES})
    execute_process(COMMAND ${VLX_DPKG_QUERY} -L ${_package} OUTPUT_VARIABLE _files RESULT_VARIABLE _status
                    ERROR_QUIET)
    if(NOT _status EQUAL 0)
      message(STATUS "Tests see every installed font: the font package ${_package} is not installed")
      return()
    endif()
    string(REPLACE "\n" ";" _files "${_files}")
    foreach(_file ${_files})
      if(_file MATCHES "\\.(ttf|otf|ttc|pfb)$")
        get_filename_component(_dir "${_file}" DIRECTORY)
        list(APPEND _dirs "${_dir}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  list(SORT _dirs)
  set(_folder "${CMAKE_BINARY_DIR}/test-fonts")
  # The machine's rules first, then every font folder they named is dropped
  # and only the setup's and the user's are given.
  set(_conf "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n")
  string(APPEND _conf "  <include ignore_missing=\"yes\">${_confdir}/conf.d</include>\n  <reset-dirs/>\n")
  foreach(_dir ${_dirs})
    string(APPEND _conf "  <dir>${_dir}</dir>\n")
  endforeach()
  string(APPEND _conf "  <dir prefix=\"xdg\">fonts</dir>\n")
  # fontconfig reads the "xdg" folder in every data folder, the system's
  # (/usr/share/fonts among them) as well as the test's own, so the fonts of
  # the system's data folders are refused unless they are the setup's.
  set(_data_dirs /usr/local/share /usr/share)
  if(DEFINED ENV{XDG_DATA_DIRS})
    string(REPLACE ":" ";" _from_environment "$ENV{XDG_DATA_DIRS}")
    list(APPEND _data_dirs ${_from_environment})
  endif()
  list(REMOVE_DUPLICATES _data_dirs)
  string(APPEND _conf "  <selectfont>\n    <acceptfont>\n")
  foreach(_dir ${_dirs})
    string(APPEND _conf "      <glob>${_dir}/*</glob>\n")
  endforeach()
  string(APPEND _conf "    </acceptfont>\n    <rejectfont>\n")
  foreach(_dir ${_data_dirs})
    if(_dir)
      string(APPEND _conf "      <glob>${_dir}/fonts/*</glob>\n")
    endif()
  endforeach()
  string(APPEND _conf "    </rejectfont>\n  </selectfont>\n")
  string(APPEND _conf "  <cachedir>${_folder}/cache</cachedir>\n</fontconfig>\n")
  file(CONFIGURE OUTPUT "${_folder}/fonts.conf" CONTENT "${_conf}" @ONLY)
  set(VLX_TEST_FONT_ENVIRONMENT "FONTCONFIG_FILE=${_folder}/fonts.conf" PARENT_SCOPE)
endfunction()
vlx_make_test_font_config()

# The environment of a test program: settings and data in a home of its own
# (tests never read or change the settings of the user who runs them), and
# the setup's fonts.
function(vlx_test_environment out home)
  file(MAKE_DIRECTORY "${home}/config" "${home}/data")
  set(${out} "XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data" ${VLX_TEST_FONT_ENVIRONMENT} PARENT_SCOPE)
endfunction()

# A test file's own code is compiled without optimisation and with line
# tables only: it checks what the libraries do (they keep the build's
# optimisation and full debug information) and runs once, so optimising it
# and describing its variables would only add half again to its compile
# time. A Debug build keeps full information for stepping through a test;
# benchmarks keep the build's flags.
function(vlx_test_code_unoptimised target)
  target_compile_options(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:-O0;-g1>")
endfunction()

# GoogleTest's header is a hundred thousand lines in C++20, parsed again by
# every test object: it is compiled once, by a program of its own with the
# test code's flags, and every test program loads that. The compiler uses a
# precompiled header only where the flags it was made with match (the
# defines it reads, -O, -g, -fPIE, -pthread) and otherwise parses the header
# again, saying so under -Winvalid-pch, which CMake passes; every test
# object has the toolkit's defines through the libraries and the test
# code's flags, so one header serves them all.
option(VLX_TEST_PRECOMPILED_HEADER "Compile GoogleTest's header once for all test programs" ON)

# ccache caches a compile that loads a precompiled header only with the
# sloppiness "pch_defines,time_macros"; the test compiles get it through
# their environment, added to what ccache is set to when the build is
# configured, and the user's ccache settings stay as they are.
function(vlx_precompiled_header_launcher out)
  set(_launcher "${CMAKE_CXX_COMPILER_LAUNCHER}")
  set(${out} "${_launcher}" PARENT_SCOPE)
  if(NOT _launcher)
    return()
  endif()
  list(GET _launcher 0 _program)
  get_filename_component(_name "${_program}" NAME)
  if(NOT _name STREQUAL "ccache")
    return()
  endif()
  execute_process(COMMAND ${_program} --get-config sloppiness OUTPUT_VARIABLE _sloppiness
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _status ERROR_QUIET)
  if(NOT _status EQUAL 0)
    set(_sloppiness "")
  endif()
  string(REGEX REPLACE "[ \t]" "" _sloppiness "${_sloppiness}")
  string(REPLACE "," ";" _sloppiness "${_sloppiness}")
  list(APPEND _sloppiness pch_defines time_macros)
  list(REMOVE_DUPLICATES _sloppiness)
  list(REMOVE_ITEM _sloppiness "")
  string(REPLACE ";" "," _sloppiness "${_sloppiness}")
  set(${out} "env;CCACHE_SLOPPINESS=${_sloppiness};${_launcher}" PARENT_SCOPE)
endfunction()

# The flags of a test program's own code, given to the program that makes the
# precompiled header alike.
function(vlx_test_program_flags target)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
  target_compile_definitions(${target} PRIVATE
    VLX_RESOURCES_DIR="${VLX_RESOURCES_DIR}"
    VLX_PDFIUM_DIR="${VLX_PDFIUM_DIR}")
  vlx_warnings(${target})
  vlx_test_code_unoptimised(${target})
endfunction()

# Makes the precompiled GoogleTest header (once, the first time) and lets the
# test program use it.
function(vlx_test_precompiled_header target)
  if(NOT VLX_TEST_PRECOMPILED_HEADER)
    return()
  endif()
  if(NOT TARGET vlx_test_header)
    add_executable(vlx_test_header "${PROJECT_SOURCE_DIR}/tests/support/PrecompiledTestHeader.cpp")
    # The toolkit's defines (large-file offsets among them) reach every test
    # object through the libraries it tests.
    target_link_libraries(vlx_test_header PRIVATE vlx_wx GTest::gtest GTest::gtest_main)
    vlx_test_program_flags(vlx_test_header)
    target_precompile_headers(vlx_test_header PRIVATE <gtest/gtest.h>)
    vlx_precompiled_header_launcher(_launcher)
    set_property(GLOBAL PROPERTY VLX_TEST_HEADER_LAUNCHER "${_launcher}")
  endif()
  target_precompile_headers(${target} REUSE_FROM vlx_test_header)
  get_property(_launcher GLOBAL PROPERTY VLX_TEST_HEADER_LAUNCHER)
  set_target_properties(vlx_test_header ${target} PROPERTIES CXX_COMPILER_LAUNCHER "${_launcher}")
endfunction()

# The main function of every test program (tests/support/TestMain.cpp):
# GoogleTest's, starting the toolkit once around the run where a file of the
# program asks for it.
function(vlx_test_main_library)
  if(TARGET vlx_test_main)
    return()
  endif()
  add_library(vlx_test_main STATIC "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")
  target_link_libraries(vlx_test_main PUBLIC vlx_wx GTest::gtest)
  target_include_directories(vlx_test_main PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
  vlx_warnings(vlx_test_main)
endfunction()

option(VLX_TEST_PROGRAM_PER_FILE "Build one test program per test file instead of one per test folder" OFF)

# A test program over the given sources, registered with CTest under its own
# name with a settings home of its own.
function(vlx_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  vlx_test_main_library()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock vlx_test_main)
  vlx_test_program_flags(${name})
  vlx_test_precompiled_header(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set(_home "${CMAKE_BINARY_DIR}/test-home/${name}")
  vlx_test_environment(_environment "${_home}")
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "${_environment}")
endfunction()

# Whether a test file, or a header of its own folder's that it includes,
# loads a language's texts. CMake runs again when one of them changes.
function(vlx_test_loads_language out src)
  get_filename_component(_dir ${src} DIRECTORY)
  set(_files ${src})
  file(STRINGS ${src} _includes REGEX "^#include \"[^\"]+\"")
  foreach(_line ${_includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" _header "${_line}")
    if(EXISTS "${_dir}/${_header}")
      get_filename_component(_header "${_dir}/${_header}" ABSOLUTE)
      list(APPEND _files "${_header}")
    endif()
  endforeach()
  # Each file once, over all folders: Ninja refuses a file named twice.
  get_property(_watched GLOBAL PROPERTY VLX_TEST_LANGUAGE_WATCHED)
  foreach(_file ${_files})
    if(NOT _file IN_LIST _watched)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_file})
      set_property(GLOBAL APPEND PROPERTY VLX_TEST_LANGUAGE_WATCHED ${_file})
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
  foreach(_file ${_files})
    file(STRINGS ${_file} _loads REGEX "LoadLanguage(File)?\\(")
    if(_loads)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The test programs of a folder. The folder's files make one program,
# <prefix>_tests, compiled in batches of eight as the libraries are, so the
# headers are parsed once a batch and the folder links once; those that load
# a language's texts make a second, <prefix>_language_tests, and the files
# listed in tests/OwnProgram.txt keep a program of their own,
# <prefix>_test_<name>.
# PER_FILE (a folder not yet merged) or -DVLX_TEST_PROGRAM_PER_FILE=ON gives
# every file a program of its own. vlx_test_program_of tells the folder's
# CMakeLists which program holds a file.
function(vlx_folder_tests prefix)
  cmake_parse_arguments(ARG "PER_FILE" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(STRINGS "${PROJECT_SOURCE_DIR}/tests/OwnProgram.txt" _own REGEX "^[^#]")
  set(_programs)
  foreach(src ${_sources})
    get_filename_component(_stem ${src} NAME_WE)
    file(RELATIVE_PATH _relative "${PROJECT_SOURCE_DIR}" "${src}")
    if(ARG_PER_FILE OR VLX_TEST_PROGRAM_PER_FILE OR _relative IN_LIST _own)
      set(name "${prefix}_${_stem}")
      vlx_test_program(${name} SOURCES ${src} DEPS ${ARG_DEPS})
      set_property(GLOBAL PROPERTY VLX_TEST_PROGRAM_OF_${prefix}_${_stem} ${name})
    else()
      # A language's texts, once loaded, stay for the rest of the program (the
      # table cannot be unloaded), where the other files read the keys as
      # the texts: the files that load one run in a program of their own.
      vlx_test_loads_language(_loads ${src})
      if(_loads)
        set(_program ${prefix}_language_tests)
      else()
        set(_program ${prefix}_tests)
      endif()
      list(APPEND _sources_of_${_program} ${src})
      list(APPEND _programs ${_program})
      set_property(GLOBAL PROPERTY VLX_TEST_PROGRAM_OF_${prefix}_${_stem} ${_program})
    endif()
  endforeach()
  if(_programs)
    list(REMOVE_DUPLICATES _programs)
  endif()
  foreach(_program ${_programs})
    vlx_test_program(${_program} SOURCES ${_sources_of_${_program}} DEPS ${ARG_DEPS})
    set_target_properties(${_program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # As in the libraries: a file-local type in a class of an included file.
    target_compile_options(${_program} PRIVATE -Wno-subobject-linkage)
  endforeach()
endfunction()

# The program that holds the test file <stem>.cpp of the folder <prefix>
# (see vlx_folder_tests), or nothing where the folder has no such file.
function(vlx_test_program_of out prefix stem)
  get_property(_program GLOBAL PROPERTY VLX_TEST_PROGRAM_OF_${prefix}_${stem})
  set(${out} "${_program}" PARENT_SCOPE)
endfunction()

# Runs a font test program a second time with a font added to its user font
# folder (tests/support/ExtraFonts.h): the font that fontconfig would prefer
# for a face the program sets in another font must change none of its
# results.
function(vlx_test_with_added_font program)
  if(NOT TARGET ${program})
    return()
  endif()
  set(_name ${program}_added_font)
  add_test(NAME ${_name} COMMAND ${program} --gtest_brief=1)
  set(_home "${CMAKE_BINARY_DIR}/test-home/${_name}")
  vlx_test_environment(_environment "${_home}")
  set_tests_properties(${_name} PROPERTIES TIMEOUT 600 ENVIRONMENT "${_environment};VLX_TEST_ADDED_FONT=1")
endfunction()
