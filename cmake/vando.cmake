# Shared target conventions: sources are found by folder (so that adding a file never means
# editing a list another change also edits), warnings on, Qt headers precompiled.

set(VANDO_PCH_HEADER ${CMAKE_CURRENT_LIST_DIR}/pch.h)
set(VANDO_PCH_WIDGETS_HEADER ${CMAKE_CURRENT_LIST_DIR}/pch_widgets.h)

# vando_common(<target> [WIDGETS])
function(vando_common target)
  cmake_parse_arguments(ARG "WIDGETS" "" "" ${ARGN})
  # Designated initializers that leave fields at their defaults are the configuration idiom, and
  # GCC 12 reports every coroutine frame holding an anonymous-namespace type: both only add noise.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
                                           -Wno-missing-field-initializers -Wno-subobject-linkage)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS
                                               QT_USE_QSTRINGBUILDER)
  if(VANDO_PCH)
    if(ARG_WIDGETS)
      target_precompile_headers(${target} PRIVATE ${VANDO_PCH_WIDGETS_HEADER})
    else()
      target_precompile_headers(${target} PRIVATE ${VANDO_PCH_HEADER})
    endif()
  endif()
endfunction()

# vando_glob(<out-var> <dir>...) — every .cpp/.h under the folders, tests/ folders excluded.
function(vando_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND files ${found})
  endforeach()
  list(FILTER files EXCLUDE REGEX "/tests/")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# vando_library(<name> [SHARED] [WIDGETS] DIRS <dir>... [LIBS <lib>...])
# Includes are written from the repository root ("vando_core/src/api/api_client.h"), so that two
# libraries may use the same folder names without clashing.
function(vando_library name)
  cmake_parse_arguments(ARG "SHARED;WIDGETS" "" "DIRS;LIBS" ${ARGN})
  vando_glob(srcs ${ARG_DIRS})
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// this library has no sources yet\n")
    set(srcs ${stub})
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_WIDGETS)
    vando_common(${name} WIDGETS)
  else()
    vando_common(${name})
  endif()
endfunction()

# vando_tests(<name> DIR <dir> | TEST_DIRS_UNDER <dir>  LIBS <lib>...) — one test executable per
# library or module, run by ctest under the offscreen platform. TEST_DIRS_UNDER gathers every
# tests/ folder below a folder (the shared views keep their tests beside each view family).
function(vando_tests name)
  if(NOT VANDO_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR;TEST_DIRS_UNDER;TIMEOUT" "LIBS;ENV" ${ARGN})
  if(ARG_TEST_DIRS_UNDER)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_TEST_DIRS_UNDER}/*.cpp ${ARG_TEST_DIRS_UNDER}/*.h)
    list(FILTER srcs INCLUDE REGEX "/tests/")
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vando_test_support)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  vando_common(${name} WIDGETS)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false;${ARG_ENV}")
endfunction()
