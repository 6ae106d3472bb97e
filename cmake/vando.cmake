# Shared target conventions: sources are found by folder (so that adding a file never means
# editing a list another change also edits), warnings on, three shared precompiled headers.

set(VANDO_PCH_HEADER ${CMAKE_CURRENT_LIST_DIR}/pch.h)
set(VANDO_PCH_WIDGETS_HEADER ${CMAKE_CURRENT_LIST_DIR}/pch_widgets.h)
set(VANDO_PCH_TESTS_HEADER ${CMAKE_CURRENT_LIST_DIR}/pch_tests.h)

# Flags every target shares: a precompiled header is only taken by a compile whose flags match
# the ones it was made with, so the header donors below use these too.
# vando_flags(<target> [TESTS])
function(vando_flags target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  # Designated initializers that leave fields at their defaults are the configuration idiom, and
  # GCC 12 reports every coroutine frame holding an anonymous-namespace type: both only add noise.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
                                           -Wno-missing-field-initializers
                                           $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS
                                               QT_USE_QSTRINGBUILDER)
  # Debug information costs compile time in proportion to how much of it there is: line tables
  # (-g1) keep backtraces and profiles readable at three quarters of the cost of full -g, and
  # never change the code made. Tests are not shipped: their own sources build at -O0 (about a
  # seventh less than -O1 for the same unit), while the libraries they test stay at the shipped -O2.
  if(NOT VANDO_FULL_DEBUG_INFO)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
  endif()
  if(ARG_TESTS)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  endif()
endfunction()

# nlohmann's header defines its string literals (_json, _json_pointer) as inline functions whose
# bodies call the parser of the std::map flavoured type: GCC then instantiates that whole parser in
# every unit that includes the header, used or not (about 2 CPU-s a unit, a fifth of what an empty
# unit with the shared header costs). The code uses the ordered type and never the literals, so a
# copy of the header in which the literals are only declared goes ahead of the system one. Should
# a new release change those lines, the copy is not made and the system header is used as before.
function(vando_lean_json_header)
  find_file(vando_json_hpp nlohmann/json.hpp
            HINTS ${nlohmann_json_DIR}/../../../include /usr/include NO_CACHE)
  if(NOT vando_json_hpp)
    return()
  endif()
  file(READ ${vando_json_hpp} text)
  set(literal_json [=[inline nlohmann::json operator "" _json(const char* s, std::size_t n)
{
    return nlohmann::json::parse(s, s + n);
}]=])
  set(literal_pointer [=[inline nlohmann::json::json_pointer operator "" _json_pointer(const char* s, std::size_t n)
{
    return nlohmann::json::json_pointer(std::string(s, n));
}]=])
  string(FIND "${text}" "${literal_json}" at_json)
  string(FIND "${text}" "${literal_pointer}" at_pointer)
  if(at_json EQUAL -1 OR at_pointer EQUAL -1)
    message(STATUS "nlohmann/json.hpp: literals not as expected, using the system header as is")
    return()
  endif()
  string(REPLACE "${literal_json}"
         [=[nlohmann::json operator "" _json(const char* s, std::size_t n);]=] text "${text}")
  string(REPLACE "${literal_pointer}"
         [=[nlohmann::json::json_pointer operator "" _json_pointer(const char* s, std::size_t n);]=]
         text "${text}")
  set(dir ${CMAKE_BINARY_DIR}/vando_json)
  # Written only when it changes, so that a new configure does not rebuild the tree.
  file(WRITE ${dir}/json.hpp.new "${text}")
  configure_file(${dir}/json.hpp.new ${dir}/nlohmann/json.hpp COPYONLY)
  include_directories(BEFORE SYSTEM ${dir})
endfunction()
vando_lean_json_header()

# Three precompiled headers serve the whole tree, each made once by a small donor target and
# reused by every target of its kind: libraries without widgets, libraries with widgets, tests.
# (One per target cost about 11 s of CPU each, a fifth of a cold build.) A target whose flags
# stray from its donor's gets a -Winvalid-pch warning and still builds, from the header's text.
if(VANDO_PCH)
  set(vando_pch_stub ${CMAKE_BINARY_DIR}/vando_pch/stub.cpp)
  file(WRITE ${vando_pch_stub} "// donor of a shared precompiled header\n")
  # vando_pch_donor(<name> <header> [TESTS] LIBS <lib>...)
  function(vando_pch_donor name header)
    cmake_parse_arguments(ARG "TESTS" "" "LIBS" ${ARGN})
    add_library(${name} OBJECT ${vando_pch_stub})
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    if(ARG_TESTS)
      vando_flags(${name} TESTS)
    else()
      vando_flags(${name})
    endif()
    target_precompile_headers(${name} PRIVATE ${header})
  endfunction()
  vando_pch_donor(vando_pch_core ${VANDO_PCH_HEADER} LIBS Qt6::Core nlohmann_json::nlohmann_json)
  vando_pch_donor(vando_pch_widgets ${VANDO_PCH_WIDGETS_HEADER}
                  LIBS Qt6::Core Qt6::Gui Qt6::Widgets nlohmann_json::nlohmann_json)
  if(VANDO_TESTS)
    vando_pch_donor(vando_pch_tests ${VANDO_PCH_TESTS_HEADER} TESTS
                    LIBS Qt6::Core Qt6::Gui Qt6::Widgets QCoro6::Core nlohmann_json::nlohmann_json
                         GTest::gtest GTest::gmock)
  endif()
endif()

# Every compile of a unity batch first pays a fixed cost of about 7 CPU-s whatever it holds:
# loading the precompiled header and instantiating the templates its headers' inline functions
# use. So batches are large (VANDO_UNITY_BATCH sources at most, cut into batches of even size so
# that no small remainder pays that cost for one file), and the target's moc output, which would
# otherwise be a unit of its own re-reading every QObject header, is compiled inside the first
# batch. Run once the directory is read, when the target's source list is complete.
function(vando_unity_batches target)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  set(units ${srcs})
  list(FILTER units INCLUDE REGEX "\\.(cpp|cxx|cc)$")
  list(LENGTH units count)
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
    if(NOT autogen_dir)
      set(autogen_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
    endif()
    set(mocs ${autogen_dir}/mocs_compilation.cpp)
    set(carrier ${CMAKE_CURRENT_BINARY_DIR}/vando_unity/${target}_mocs.cpp)
    file(CONFIGURE OUTPUT ${carrier} CONTENT "#include \"${mocs}\"\n")
    set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${carrier} PROPERTIES SKIP_AUTOMOC ON)
    set_property(TARGET ${target} PROPERTY SOURCES ${carrier} ${srcs})
    math(EXPR count "${count} + 1")
  endif()
  math(EXPR batches "(${count} + ${VANDO_UNITY_BATCH} - 1) / ${VANDO_UNITY_BATCH}")
  if(batches LESS 1)
    set(batches 1)
  endif()
  math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
endfunction()

# vando_common(<target> [WIDGETS] [TESTS] [NO_PCH])
# WIDGETS: a library with widgets; TESTS: test code (test executables and their support library).
# NO_PCH: a one-file program compiles faster from the headers' text than from a loaded header.
function(vando_common target)
  cmake_parse_arguments(ARG "WIDGETS;TESTS;NO_PCH" "" "" ${ARGN})
  if(ARG_TESTS)
    vando_flags(${target} TESTS)
  else()
    vando_flags(${target})
  endif()
  # A deferred call reads its arguments when it runs: the name is spelled out now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL vando_unity_batches [[${target}]])")
  if(VANDO_PCH AND NOT ARG_NO_PCH)
    if(ARG_TESTS)
      target_precompile_headers(${target} REUSE_FROM vando_pch_tests)
    elseif(ARG_WIDGETS)
      target_precompile_headers(${target} REUSE_FROM vando_pch_widgets)
    else()
      target_precompile_headers(${target} REUSE_FROM vando_pch_core)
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
  cmake_parse_arguments(ARG "" "DIR;TEST_DIRS_UNDER;TIMEOUT;SHARDS" "LIBS;ENV" ${ARGN})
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
  vando_common(${name} TESTS)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false;${ARG_ENV}")
  # A large executable runs as several ctest tests, each a share of its cases (GoogleTest's
  # sharding), so that ctest -j spreads it over the cores instead of waiting for its slowest one.
  # The share grows with the test files; a fresh build has no timings yet, so the file count also
  # tells ctest which tests to start first.
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  list(LENGTH srcs files)
  math(EXPR shards "(${files} + ${VANDO_TEST_FILES_PER_SHARD} - 1) / ${VANDO_TEST_FILES_PER_SHARD}")
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  if(shards LESS_EQUAL 1)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${files} ENVIRONMENT "${env}")
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}_${index} COMMAND ${name})
    set_tests_properties(${name}_${index} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${VANDO_TEST_FILES_PER_SHARD}
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()
